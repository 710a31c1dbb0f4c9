#pragma once
// The remote configuration record: the latest released version of the app, the
// splash screen's notice and four advertising switches. `ApiCaller` keeps the
// current one, restores it from the preference store and replaces it with every
// record the configuration service sends.
//
// The four flags drive the advertising controller's switches of the same names
// once the record has come from the service or from the cache (see ApiCaller); a
// first start without either leaves the controller with the scene's settings.

#include <optional>
#include <string>
#include <string_view>

namespace engine::json {
template <class T>
class RecordSchema; // engine/json/json.h
}

struct GameConfig {
    std::string CurrentVersion; // latest released version; empty: none configured
    bool IsVideoAdsEnabled = false;
    bool IsDisplayAdsEnabled = false;
    std::string Notice; // shown on the splash screen
    bool DisplayAdsTesting = false;
    bool VideoAdsTesting = false;

    // Field names of the service's JSON records.
    static const engine::json::RecordSchema<GameConfig>& schema();

    // Reads the record back from the preference store: the texts always (empty
    // when absent), each flag only when its stored text is non-empty (otherwise
    // the flag keeps its value). A stored flag that is neither "True" nor "False"
    // (any letter case) also leaves the flag as it was, with a log line. Returns
    // whether any flag was read from the store.
    bool restore();
    // Writes the record to the preference store, flags as "True" / "False".
    void store() const;
};

// The cached record lives under the keys `PrefKeys::CurrentVersion` ...
// `PrefKeys::VideoAdsTesting` (state/pref_keys.h), all holding text.

// "True" / "False" in any letter case; null for anything else.
std::optional<bool> parse_config_flag(std::string_view text);
