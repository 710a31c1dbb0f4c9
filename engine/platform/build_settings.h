#pragma once
// Build settings: the addresses of the game's web services and pages, the
// configuration request's credentials and the advertising game id.
//
// Each setting has a default compiled in from a CMake cache variable (see
// cmake/Settings.cmake) and can be overridden when the game runs, later sources
// winning:
//   1. the compiled default (-DHUNT_CONFIG_BASE_URL=... when configuring);
//   2. "settings.json" in the data directory: a JSON object of text values keyed by
//      the names below ({"config_base_url": "http://127.0.0.1:9000/"});
//   3. environment variables, HUNT_ followed by the name in capitals
//      (HUNT_CONFIG_BASE_URL);
//   4. service config values "settings.<name>" (tests and the harness).
//
// A settings file that cannot be read, is not JSON or holds a value that is not
// text is reported in the log and left untouched; the settings it would have
// changed keep their earlier value.
//
// The configuration password is a secret: it is never logged (web requests log
// their addresses with the password redacted, see engine/web/address.h).

#include "engine/core/service_registry.h"

#include <filesystem>
#include <map>
#include <string>

namespace engine {

struct BuildSettings {
    std::string config_base_url;     // remote configuration service, ends with '/'
    std::string config_user;         // user name sent with the configuration request
    std::string config_password;     // password sent with it (secret)
    std::string record_base_url;     // kill record service, ends with '/'
    std::string update_page_url;     // page carrying the released version
    std::string store_page_url;      // the game's store page
    std::string privacy_url;         // privacy policy shown by the menus
    std::string privacy_vehicle_url; // privacy policy of the vehicle levels
    std::string ad_game_id;          // video-advertising game id

    static constexpr const char* file_name = "settings.json";

    // The compiled defaults.
    static BuildSettings defaults();
    // Defaults, then the settings file in `data_dir` (skipped when empty), then the
    // environment, then `overrides` ("settings.<name>" keys; other keys ignored).
    static BuildSettings load(const std::filesystem::path& data_dir, const std::map<std::string, std::string>& overrides = {});

    // Setting names in their documented order, and access by name (null for an
    // unknown name).
    static const std::vector<std::string>& names();
    std::string* find(const std::string& name);
};

} // namespace engine
