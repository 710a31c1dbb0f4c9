#pragma once
// Online out of the box: a game whose settings still name the default local service
// (every service and page address under http://127.0.0.1:8080/) finds nothing there
// on a fresh machine. `hunt play` then runs the service itself, in-process on
// loopback, and points the game's addresses at it for that run.

#include "engine/platform/build_settings.h"

#include <map>
#include <string>
#include <string_view>

namespace server {

// The address the game's settings name by default.
constexpr std::string_view default_local_base_url = "http://127.0.0.1:8080/";
constexpr int default_local_port = 8080;

enum class LocalServiceChoice {
    UseSettings,  // the settings name other addresses, or something answers there
    StartBuiltIn, // default addresses and nothing answering: run the service
};

// Whether every service and page address of `settings` lies under the default
// local address.
bool names_default_local_service(const engine::BuildSettings& settings);

LocalServiceChoice choose_local_service(const engine::BuildSettings& settings, bool something_answers);

// Whether a TCP connection to 127.0.0.1:`port` is accepted within `timeout_ms`.
bool loopback_answers(int port, int timeout_ms = 300);

// Service config values ("settings.<name>") that move every address of `settings`
// under the default local address to `base_url` (ending with '/'), keeping their
// paths.
std::map<std::string, std::string> settings_moved_to(const engine::BuildSettings& settings, const std::string& base_url);

} // namespace server
