/*
 * Assembles a BuildSettings value in layers, each overwriting the one before. load starts from
 * defaults(), lets apply_file write the file's entries over them, then walks names() to apply the
 * environment and the overrides. File keys and listed names both reach their member through
 * find(), so a setting exists for these layers only once find() knows it.
 */
#include "engine/platform/build_settings.h"

#include "engine/core/log.h"
#include "engine/json/json.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

BuildSettings BuildSettings::defaults()
{
    BuildSettings s;
    s.config_base_url = HUNT_DEFAULT_CONFIG_BASE_URL;
    s.config_user = HUNT_DEFAULT_CONFIG_USER;
    s.config_password = HUNT_DEFAULT_CONFIG_PASSWORD;
    s.record_base_url = HUNT_DEFAULT_RECORD_BASE_URL;
    s.update_page_url = HUNT_DEFAULT_UPDATE_PAGE_URL;
    s.store_page_url = HUNT_DEFAULT_STORE_PAGE_URL;
    s.privacy_url = HUNT_DEFAULT_PRIVACY_URL;
    s.privacy_vehicle_url = HUNT_DEFAULT_PRIVACY_VEHICLE_URL;
    s.ad_game_id = HUNT_DEFAULT_AD_GAME_ID;
    return s;
}

// load dereferences find(name) for each entry without a null check, so a name added here needs its
// own branch in find.
const std::vector<std::string>& BuildSettings::names()
{
    static const std::vector<std::string> n{"config_base_url", "config_user",    "config_password",
                                            "record_base_url", "update_page_url", "store_page_url",
                                            "privacy_url",     "privacy_vehicle_url", "ad_game_id"};
    return n;
}

// The pointer leads into this object, so writing through it changes the setting in place, and it
// lasts only as long as the object.
std::string* BuildSettings::find(const std::string& name)
{
    if (name == "config_base_url") return &config_base_url;
    if (name == "config_user") return &config_user;
    if (name == "config_password") return &config_password;
    if (name == "record_base_url") return &record_base_url;
    if (name == "update_page_url") return &update_page_url;
    if (name == "store_page_url") return &store_page_url;
    if (name == "privacy_url") return &privacy_url;
    if (name == "privacy_vehicle_url") return &privacy_vehicle_url;
    if (name == "ad_game_id") return &ad_game_id;
    return nullptr;
}

namespace {

void apply_file(BuildSettings& s, const std::filesystem::path& file)
{
    // With an error code, exists does not throw; a missing file, or a failed query, returns
    // quietly with the settings unchanged.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("settings file " + file.string() + " could not be read; the built-in settings are used");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto doc = json::parse(text.str());
    // Covers two cases: text that failed to parse, logged with the parser's error, and valid JSON
    // of another kind such as an array, logged as "wrong type".
    if (!doc || !doc.value->is_object()) {
        Log::error("settings file " + file.string() + " is not a JSON object (" + (doc ? "wrong type" : doc.error) +
                   "); the built-in settings are used");
        return;
    }
    // Entries are judged one at a time, so an unknown key or a non-text value is skipped while the
    // others still apply.
    for (auto it = doc.value->begin(); it != doc.value->end(); ++it) {
        std::string* target = s.find(it.key());
        if (!target) {
            Log::warning("settings file " + file.string() + ": unknown setting '" + it.key() + "' ignored");
        } else if (!it->is_string()) {
            Log::error("settings file " + file.string() + ": setting '" + it.key() + "' must be text; it is ignored");
        } else {
            *target = it->get<std::string>();
        }
    }
}

} // namespace

BuildSettings BuildSettings::load(const std::filesystem::path& data_dir, const std::map<std::string, std::string>& overrides)
{
    BuildSettings s = defaults();
    if (!data_dir.empty())
        apply_file(s, data_dir / file_name);
    // For each name the environment is applied before the override, which is why the override wins
    // when both are present.
    for (const std::string& name : names()) {
        std::string env = "HUNT_" + name;
        // "config_user" becomes "HUNT_CONFIG_USER". The unsigned char parameter matters because
        // toupper is undefined for negative values.
        std::transform(env.begin(), env.end(), env.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // Only a null result means unset; a variable that is set but empty replaces the setting
        // with empty text.
        if (const char* v = std::getenv(env.c_str()))
            *s.find(name) = v;
        auto it = overrides.find("settings." + name);
        if (it != overrides.end())
            *s.find(name) = it->second;
    }
    return s;
}

} // namespace engine
