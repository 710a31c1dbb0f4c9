#pragma once
// The headless test harness: a fresh engine per test with the statics reset, the
// services in a temporary data folder, a fixed frame time, a seeded random source,
// the player's door (engine/input/input_driver.h) and a capture of the log.
//
//     auto game = test::Harness::boot({.content = "tests/fixtures/demo", .seed = 7});
//     game.load_scene("Demo");
//     game.step();                 // one frame at 1/60 s
//     game.run_for(3.0);           // game seconds
//     game.click("Canvas/Press");  // pointer down and up at its centre
//     EXPECT_TRUE(game.logged("presses : 1"));
//
// The log is strict: an error line (LogLevel::Error) that the test did not declare
// with `expect_error` (or found with `logged_error`) fails the test when the harness
// goes away.
//
// Every frame the harness steps begins with the door's device frame
// (`DeviceInput::begin_frame`), as the window's frames do; a test that calls
// `engine().step()` itself skips it.

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/service_registry.h"
#include "engine/input/device_input.h"
#include "engine/input/input_driver.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // The data folder. Empty: a fresh temporary one, removed afterwards. Set: used as
    // it is and kept, so that a second boot on it is the game started again.
    std::filesystem::path data_dir;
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

    // ---- The player's door ----
    // Clicks the widget at an object path ("Canvas/Panel/Play") through the door. The
    // press reaches the widgets at once, as it would at the start of the next frame,
    // so the handlers have run on return; immediate-mode buttons see it during the
    // next frame. When a player could not press it (missing, inactive, not
    // interactable, of zero size, off the screen, covered, or the pointer is captured
    // by the game) nothing is pressed, the test fails with the path and the reason,
    // and the result is false. (`door().click(path)` neither delivers at once nor
    // fails the test: the press lands in the next frame, as the window's do.)
    bool click(const std::string& path);
    // A press and release at a screen point (pixels, bottom left origin), delivered
    // as `click` does; false (and a failure) off the screen.
    bool click_at(glm::vec2 point);
    // A video advert covers the screen at some menu changes: like a player, waits for
    // its Skip/Close button and presses it. True when no advert was up or it was
    // closed; false (and a failure) when it offers no way out.
    bool skip_advert();
    // A key down now and up once the next frame has run.
    void key(engine::Key key);
    void hold_key(engine::Key key);
    void release_key(engine::Key key);
    // Mouse motion in pixels (x right, y up): turns the view during play.
    void look(float dx, float dy);
    // The left button for one frame at the screen centre.
    void fire();
    void aim(bool on);
    engine::InputDriver& door() { return *m_door; }
    engine::DeviceInput& device() { return *m_device; }

    // Drags on the object at `path` from one screen point to another in `steps`.
    bool drag(const std::string& path, glm::vec2 from, glm::vec2 to, int steps = 4);
    // A press at a screen point (immediate-mode buttons and widgets under it),
    // delivered during the next frame, straight to the interface (no door checks).
    void press_at(glm::vec2 point);

    // Declares an error line the test provokes on purpose: error lines containing
    // `substring` do not fail the test.
    void expect_error(std::string_view substring) { m_expected_errors.emplace_back(substring); }

    // Whether a line (of any level) / an error line contains `text`. A check that
    // finds an error line declares the error lines containing `text` as expected, as
    // `expect_error(text)` does.
    bool logged(std::string_view text);
    bool logged_error(std::string_view text);
    size_t error_count() const { return m_log->count(engine::LogLevel::Error); }
    engine::CaptureSink& log() { return *m_log; }

    engine::GameObject* find(const std::string& path) { return m_engine->find(path); }

private:
    Harness() = default;
    void begin_device_frame();
    void check_errors();

    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::DeviceInput> m_device;
    std::unique_ptr<engine::InputDriver> m_door;
    std::vector<std::string> m_expected_errors;
    engine::ContentLibrary* m_content = nullptr;
    std::shared_ptr<engine::CaptureSink> m_log;
    std::filesystem::path m_data_dir;
    bool m_own_data_dir = true;
};

} // namespace test
