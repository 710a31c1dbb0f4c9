#pragma once
// Where the game keeps the files that outlive a run: the preference store, the
// device identifier and the settings file.

#include "engine/core/service_registry.h"

#include <filesystem>

namespace engine {

// The user's data directory for this game: $XDG_DATA_HOME/hunt, or
// ~/.local/share/hunt when XDG_DATA_HOME is unset or not absolute, or ./hunt-data
// when there is no home either. Not created.
std::filesystem::path user_data_dir();

// The data directory a service should use: `config.data_dir`, or the user's data
// directory when that is empty. Created on first use; a failure to create it is
// logged and the path is returned anyway (the callers then fail to open their files
// and fall back as they document).
std::filesystem::path ensure_data_dir(const ServiceConfig& config);

} // namespace engine
