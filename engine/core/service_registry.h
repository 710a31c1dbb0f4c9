#pragma once
// Services register a factory next to their definition, so a program (or a test)
// gets every service the engine has with one call and the core never includes them:
//
//     ENGINE_SERVICE(PrefStore, 10) { return std::make_unique<PrefStore>(config); }
//
// Factories run in ascending order (ties by registration order); a factory may
// return null to skip its service in this configuration.

#include "engine/core/service.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Engine;

struct ServiceConfig {
    // Where the game keeps its files (preference store, device id, settings file).
    // Empty: the user's data directory ($XDG_DATA_HOME/hunt, or ~/.local/share/hunt).
    std::filesystem::path data_dir;
    // Headless runs (tests, `hunt run`) record what would reach the desktop
    // (opened addresses, quit) instead of doing it.
    bool headless = true;
    // Named overrides for services, by key ("device.memory_mb", "ads.video_seconds",
    // ...). Each service documents the keys it reads.
    std::map<std::string, std::string> values;

    std::string value(const std::string& key, const std::string& fallback = "") const
    {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

using ServiceFactory = std::function<std::unique_ptr<Service>(Engine&, const ServiceConfig&)>;

namespace internal {
bool register_service_factory(int order, const char* name, ServiceFactory factory);
}

// Creates every registered service into `engine`, in order.
void install_services(Engine& engine, const ServiceConfig& config);

} // namespace engine

#define ENGINE_SERVICE_CONCAT2(a, b) a##b
#define ENGINE_SERVICE_CONCAT(a, b) ENGINE_SERVICE_CONCAT2(a, b)
#define ENGINE_SERVICE(T, ORDER)                                                                                        \
    static std::unique_ptr<::engine::Service> ENGINE_SERVICE_CONCAT(engine_service_, __LINE__)(                          \
        ::engine::Engine&, const ::engine::ServiceConfig&);                                                              \
    [[maybe_unused]] static const bool ENGINE_SERVICE_CONCAT(engine_service_registered_, __LINE__) =                     \
        ::engine::internal::register_service_factory(ORDER, #T, &ENGINE_SERVICE_CONCAT(engine_service_, __LINE__));      \
    static std::unique_ptr<::engine::Service> ENGINE_SERVICE_CONCAT(engine_service_, __LINE__)(                          \
        [[maybe_unused]] ::engine::Engine & engine, [[maybe_unused]] const ::engine::ServiceConfig& config)
