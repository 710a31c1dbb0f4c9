#pragma once
// The headless test harness: a fresh engine per test with the statics reset, the
// services in a temporary data folder, a fixed frame time, a seeded random source,
// input injection and a capture of the log.
//
//     auto game = test::Harness::boot({.content = "tests/fixtures/demo", .seed = 7});
//     game.load_scene("Demo");
//     game.step();                 // one frame at 1/60 s
//     game.run_for(3.0);           // game seconds
//     game.click("Canvas/Press");
//     EXPECT_TRUE(game.logged("presses : 1"));

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/service_registry.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace test {

// The source tree's root, for fixture paths.
std::filesystem::path source_root();

struct Options {
    // Content folder, relative to the source root; empty for no content.
    std::string content;
    uint64_t seed = 1;
    double frame_time = 1.0 / 60.0;
    // Overrides for the services ("device.memory_mb" = "2048", ...).
    std::map<std::string, std::string> values;
    // Whether to install the engine's services (preference store, web, ...).
    bool services = true;
};

class Harness {
public:
    static Harness boot(Options options = {});
    Harness(Harness&&) noexcept;
    Harness& operator=(Harness&&) = delete;
    ~Harness();

    engine::Engine& engine() { return *m_engine; }
    engine::Input& input() { return m_engine->input(); }
    engine::ContentLibrary* content() { return m_content; }
    const std::filesystem::path& data_dir() const { return m_data_dir; }

    // Loads a scene now (not at the end of a frame); fails the test when it cannot.
    void load_scene(const std::string& name);
    void step(int frames = 1);
    // Steps frames until `seconds` of unscaled time have passed.
    void run_for(double seconds);
    // Steps frames, each followed by a millisecond of real time, until `done` holds
    // or `max_seconds` of real time have passed: for work finished on other threads
    // (scenes parsed in the background, web requests). Returns whether `done` held.
    bool step_until(const std::function<bool()>& done, double max_seconds = 10.0);
    // `step_until` the scene named `name` is the active one.
    bool step_until_scene(const std::string& name, double max_seconds = 10.0);

    // Presses a button widget by object path ("Canvas/Panel/Play"); false when there
    // is no active, interactable button there.
    bool click(const std::string& path);
    // Drags on the object at `path` from one screen point to another in `steps`.
    bool drag(const std::string& path, glm::vec2 from, glm::vec2 to, int steps = 4);
    // A press at a screen point (immediate-mode buttons and widgets under it),
    // delivered during the next frame.
    void press_at(glm::vec2 point);

    bool logged(std::string_view text) const { return m_log->contains(text); }
    bool logged_error(std::string_view text) const { return m_log->contains(engine::LogLevel::Error, text); }
    size_t error_count() const { return m_log->count(engine::LogLevel::Error); }
    engine::CaptureSink& log() { return *m_log; }

    engine::GameObject* find(const std::string& path) { return m_engine->find(path); }

private:
    Harness() = default;
    std::unique_ptr<engine::Engine> m_engine;
    engine::ContentLibrary* m_content = nullptr;
    std::shared_ptr<engine::CaptureSink> m_log;
    std::filesystem::path m_data_dir;
};

} // namespace test
