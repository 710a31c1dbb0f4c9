/*
 * Boots a game inside the test process, steps it frame by frame and tidies up after it. boot()
 * first drops what an earlier test may have left (environment settings, statics, log sinks) and
 * then builds the log capture, data folder, engine, services, input and content in that order. The
 * stepping methods begin a device frame before each engine step. An error in the log fails the
 * test on destruction unless it was declared, which logged() and logged_error() also do on a
 * match. Statics and sinks belong to the process, so booting a second harness cuts the first off
 * from the log.
 */
#include "tests/support/harness.h"

#include "engine/core/statics.h"
#include "engine/ui/ui_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace test {

std::filesystem::path source_root() { return HUNT_SOURCE_ROOT; }

namespace {
// A developer's HUNT_* settings (service addresses, ...) must not reach the tests.
void clear_setting_overrides()
{
    // Names are copied out first and unset afterwards, because unsetenv changes the very array
    // this loop walks.
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (entry.rfind("HUNT_", 0) == 0)
            names.emplace_back(entry.substr(0, entry.find('=')));
    }
    for (auto& name : names)
        ::unsetenv(name.c_str());
}

std::filesystem::path make_temp_dir()
{
    // The process id keeps test programs running side by side apart, and the counter separates the
    // harnesses within one program.
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("hunt-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder of the same name may remain from an earlier run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

Harness Harness::boot(Options options)
{
    Harness h;
    clear_setting_overrides();
    engine::reset_statics();
    engine::Log::clear_sinks();
    // Shared between the log and the harness, so the entries can still be read after the engine is
    // gone.
    h.m_log = std::make_shared<engine::CaptureSink>();
    engine::Log::add_sink(h.m_log);
    // Only a folder made here is deleted at the end; one passed in by the test stays, so its
    // content can outlast this harness.
    h.m_own_data_dir = options.data_dir.empty();
    h.m_data_dir = h.m_own_data_dir ? make_temp_dir() : options.data_dir;
    h.m_engine = std::make_unique<engine::Engine>(engine::Engine::Config{.seed = options.seed, .frame_time = options.frame_time});
    if (options.services) {
        engine::ServiceConfig config;
        config.data_dir = h.m_data_dir;
        config.headless = true;
        // The game's web requests fail at once unless the test points them at its own
        // server: whatever listens at the default local address (a developer's
        // service, a game started beside the tests) must not answer them.
        config.values = {{"settings.config_base_url", "offline:"},
                         {"settings.record_base_url", "offline:"},
                         {"settings.update_page_url", "offline:update"}};
        // Applied after the defaults, so a test's own value wins for the same key.
        for (const auto& [key, value] : options.values)
            config.values[key] = value;
        engine::install_services(*h.m_engine, config);
    }
    h.m_device = std::make_unique<engine::DeviceInput>(*h.m_engine);
    h.m_door = std::make_unique<engine::InputDriver>(*h.m_engine, *h.m_device);
    if (!options.content.empty()) {
        auto library = std::make_unique<engine::ContentLibrary>(source_root() / options.content);
        // The plain pointer is taken before ownership passes to the engine, and it is valid only
        // as long as the engine keeps this library.
        h.m_content = library.get();
        h.m_engine->set_content(std::move(library));
    }
    return h;
}

// The engine lives on the heap, so the references held by the input objects survive the move. The
// source is left with a null engine, which makes its destructor return early and spares the log
// sinks and the data folder.
Harness::Harness(Harness&& other) noexcept
    : m_engine(std::move(other.m_engine)), m_device(std::move(other.m_device)), m_door(std::move(other.m_door)),
      m_expected_errors(std::move(other.m_expected_errors)), m_content(other.m_content), m_log(std::move(other.m_log)),
      m_data_dir(std::move(other.m_data_dir)), m_own_data_dir(other.m_own_data_dir)
{
    other.m_content = nullptr;
}

Harness::~Harness()
{
    if (!m_engine)
        return;
    // Torn down in reverse order of creation, as the driver refers to the device and both refer to
    // the engine. The errors are checked after that, with the sink still attached, so those logged
    // during shutdown count too.
    m_door.reset();
    m_device.reset();
    m_engine.reset();
    check_errors();
    engine::Log::clear_sinks();
    // With an error code remove_all reports a failed deletion without throwing, which matters
    // inside a destructor.
    std::error_code ec;
    if (m_own_data_dir)
        std::filesystem::remove_all(m_data_dir, ec);
}

void Harness::load_scene(const std::string& name)
{
    ASSERT_TRUE(m_engine->scenes().load_now(name)) << "scene '" << name << "' could not be loaded";
}

bool Harness::logged(std::string_view text)
{
    if (!m_log->contains(text))
        return false;
    // Asking for a text that was logged as an error also accepts that error, so the test need not
    // declare it separately.
    if (m_log->contains(engine::LogLevel::Error, text))
        expect_error(text);
    return true;
}

bool Harness::logged_error(std::string_view text)
{
    if (!m_log->contains(engine::LogLevel::Error, text))
        return false;
    expect_error(text);
    return true;
}

void Harness::check_errors()
{
    if (!m_log)
        return;
    for (const auto& entry : m_log->entries()) {
        if (entry.level != engine::LogLevel::Error)
            continue;
        bool expected = false;
        // A declared text matches any part of a line, so one short declaration can cover several
        // errors.
        for (const auto& e : m_expected_errors)
            expected = expected || entry.line.find(e) != std::string::npos;
        if (!expected)
            ADD_FAILURE() << "an error was logged that the test did not expect (declare it with expect_error): " << entry.line;
    }
}

void Harness::begin_device_frame()
{
    const auto* ui = m_engine->service<engine::UiService>();
    // Without installed services there is no UI service to ask, and the default size stands in.
    m_device->begin_frame(ui ? ui->screen_size() : engine::UiService::default_screen_size);
}

void Harness::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        begin_device_frame();
        m_engine->step();
    }
}

bool Harness::step_until(const std::function<bool()>& done, double max_seconds)
{
    // The limit is real time, not game time, since the awaited work may run on other threads. The
    // condition is tested before the first step, so no frame runs if it already holds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        begin_device_frame();
        m_engine->step();
        // Gives background work such as a request or a scene being parsed some real time between
        // frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Harness::step_until_scene(const std::string& name, double max_seconds)
{
    return step_until([&] { return m_engine->scenes().active_scene_name() == name; }, max_seconds);
}

void Harness::run_for(double seconds)
{
    // The small allowance absorbs rounding: ten frames of 0.1 add up to slightly less than 1.0,
    // and without it an eleventh would run.
    const double end = m_engine->time().unscaled_now() + seconds - 1e-9;
    while (m_engine->time().unscaled_now() < end) {
        begin_device_frame();
        m_engine->step();
    }
}

} // namespace test
