/*
 * Chooses the data directory from the configuration or the environment, and creates it only
 * through ensure_data_dir.
 */
#include "engine/platform/data_dir.h"

#include "engine/core/log.h"

#include <cstdlib>
#include <system_error>

namespace engine {

std::filesystem::path user_data_dir()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The `*xdg` test makes an empty variable count as unset.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "hunt";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "hunt";
    return std::filesystem::current_path() / "hunt-data";
}

std::filesystem::path ensure_data_dir(const ServiceConfig& config)
{
    std::filesystem::path dir = config.data_dir.empty() ? user_data_dir() : config.data_dir;
    // Failure arrives in ec instead of as an exception; a directory that already exists is no
    // error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        Log::error("data directory " + dir.string() + " could not be created: " + ec.message());
    return dir;
}

} // namespace engine
