/*
 * Carries the configuration record to and from the preference store and describes its fields for
 * reflection and JSON. store() writes the flags as text, and restore() reads them back through
 * parse_config_flag, so that a missing or unreadable flag leaves the current value alone.
 * declare_fields serves both the registration and the schema.
 */
#include "services/game_config.h"

#include "state/game_log.h"
#include "state/pref_keys.h"

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/core/reflection.h"
#include "engine/prefs/pref_store.h"

#include <algorithm>
#include <cctype>

namespace {

// The record's fields, listed once: content and `hunt content types` see them through
// the registration, the configuration service's JSON records through the schema.
template <class Fields>
void declare_fields(Fields& r)
{
    // A field added here reaches both users of this template, but restore() and store() name their
    // keys by hand and need their own line.
    r.field("CurrentVersion", &GameConfig::CurrentVersion);
    r.field("IsVideoAdsEnabled", &GameConfig::IsVideoAdsEnabled);
    r.field("IsDisplayAdsEnabled", &GameConfig::IsDisplayAdsEnabled);
    r.field("Notice", &GameConfig::Notice);
    r.field("DisplayAdsTesting", &GameConfig::DisplayAdsTesting);
    r.field("VideoAdsTesting", &GameConfig::VideoAdsTesting);
}

} // namespace

ENGINE_REGISTER(GameConfig, "GameConfig") { declare_fields(r); }

const engine::json::RecordSchema<GameConfig>& GameConfig::schema()
{
    // Built on the first call and shared afterwards, so callers may keep the returned reference.
    static const auto schema = [] {
        engine::json::RecordSchema<GameConfig> fields;
        declare_fields(fields);
        return fields;
    }();
    return schema;
}

std::optional<bool> parse_config_flag(std::string_view text)
{
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter
    // for text beyond ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

namespace {

// Whether the flag was read from the store.
bool restore_flag(const char* key, bool& flag)
{
    std::string text = engine::Prefs::get_string(key);
    if (text.empty())
        return false;
    if (auto value = parse_config_flag(text)) {
        flag = *value;
        return true;
    }
    GameLog::warning("configuration", std::string("stored \"") + key + "\" is not True or False: \"" + text + "\"; the flag keeps its value");
    return false;
}

// A false flag is written as a word, not left empty, because restore_flag takes empty text to mean
// that nothing was stored.
const char* flag_text(bool flag) { return flag ? "True" : "False"; }

} // namespace

bool GameConfig::restore()
{
    CurrentVersion = engine::Prefs::get_string(PrefKeys::CurrentVersion);
    // In this order, each read whatever the one before found.
    bool any = restore_flag(PrefKeys::IsVideoAdsEnabled, IsVideoAdsEnabled);
    // The call stands left of || so that it still runs when any is already true; the other way
    // round, the first flag found would stop the rest from being read.
    any = restore_flag(PrefKeys::IsDisplayAdsEnabled, IsDisplayAdsEnabled) || any;
    any = restore_flag(PrefKeys::VideoAdsTesting, VideoAdsTesting) || any;
    any = restore_flag(PrefKeys::DisplayAdsTesting, DisplayAdsTesting) || any;
    Notice = engine::Prefs::get_string(PrefKeys::Notice);
    return any;
}

void GameConfig::store() const
{
    engine::Prefs::set_string(PrefKeys::CurrentVersion, CurrentVersion);
    engine::Prefs::set_string(PrefKeys::Notice, Notice);
    engine::Prefs::set_string(PrefKeys::IsDisplayAdsEnabled, flag_text(IsDisplayAdsEnabled));
    engine::Prefs::set_string(PrefKeys::IsVideoAdsEnabled, flag_text(IsVideoAdsEnabled));
    engine::Prefs::set_string(PrefKeys::DisplayAdsTesting, flag_text(DisplayAdsTesting));
    engine::Prefs::set_string(PrefKeys::VideoAdsTesting, flag_text(VideoAdsTesting));
}
