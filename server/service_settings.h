#pragma once
// What the game's service answers with, as its operator sets it: the login the
// configuration request must carry, the configuration records, and the released
// version the update page shows.
//
// The operator's file (`hunt serve --config FILE`) is one JSON object; every field
// is optional and one that is left out keeps its default:
//
//     {
//       "user": "hunter",                 // configuration request's user name
//       "password": "hunter",             // and password (both: the game's defaults)
//       "released_version": "0.2.0",      // the update page's version
//       "records": [                      // the configuration answer's records, in order
//         {"CurrentVersion": "0.2.0", "Notice": "Season two is open",
//          "IsVideoAdsEnabled": false, "IsDisplayAdsEnabled": false,
//          "DisplayAdsTesting": false, "VideoAdsTesting": false}
//       ]
//     }
//
// A record's field left out is an empty text or false. "released_version" left out
// is the last record's CurrentVersion, or the game's own version when that is
// empty. A file that is not such an object (unknown field, wrong type, an empty
// record list, a version the update page cannot carry) is refused whole, with the
// reason.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// One configuration record, fields in the order the game declares them.
struct ConfigRecord {
    std::string CurrentVersion; // latest released version; empty: none configured
    bool IsVideoAdsEnabled = false;
    bool IsDisplayAdsEnabled = false;
    std::string Notice; // the splash screen's notice; may be empty
    bool DisplayAdsTesting = false;
    bool VideoAdsTesting = false;
};

struct ServiceSettings {
    std::string user;     // the user name the configuration request must carry
    std::string password; // its password (secret: never logged)
    std::vector<ConfigRecord> records; // never empty
    std::string released_version;      // never empty; see `usable_version`

    // The game's own defaults: its build's user name and password, and one record
    // with a welcome notice, the game's own version (so a fresh game shows no update
    // popup) and the advertising switches the start-up scene has (video adverts on,
    // in test mode; display adverts off).
    static ServiceSettings defaults();
};

// Longest released version the update page carries.
constexpr std::size_t max_version_bytes = 60;

// Whether the update page can carry `version` so that the game reads it back
// unchanged: 1 to `max_version_bytes` printable ASCII characters, none of < > & " '.
bool usable_version(std::string_view version);

// Reads the operator's file over the defaults. False with `error` set (one
// sentence, naming the file) when the file cannot be read or is refused; `out` is
// then left as it was.
bool load_service_settings(const std::filesystem::path& file, ServiceSettings& out, std::string& error);

// The configuration answer the game reads: an object whose first field holds the
// array of records.
std::string config_answer(const ServiceSettings& settings);

} // namespace server
