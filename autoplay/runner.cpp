#include "autoplay/runner.h"

#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/transcript.h"
#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/service_registry.h"
#include "engine/core/statics.h"
#include "engine/input/device_input.h"
#include "engine/input/input_driver.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_service.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace autoplay {

namespace {

using JourneyFn = void (*)(Bot&);

struct Journey {
    const char* name;
    JourneyFn play;
    // Played after the game has been closed and started again on the same data
    // folder (a second fresh game); null for a journey of one game.
    JourneyFn after_restart = nullptr;
    // The journey watches kill cams, which the bot's games otherwise leave out.
    bool kill_cam = false;
};

const std::vector<Journey>& journey_table()
{
    static const std::vector<Journey> list{
        {"first-start", &journeys::first_start},
        {"story-desert", &journeys::story_desert},
        {"story-industry", &journeys::story_industry},
        {"mission-lost-time", &journeys::mission_lost_time},
        {"mission-lost-predator", &journeys::mission_lost_predator},
        {"contract", &journeys::contract},
        {"free-hunting", &journeys::free_hunting},
        {"endless-runner", &journeys::endless_runner},
        {"zombie", &journeys::zombie},
        {"night-vision", &journeys::night_vision},
        {"pause", &journeys::pause},
        {"settings", &journeys::settings},
        {"reward-video", &journeys::reward_video},
        {"item-shop", &journeys::item_shop},
        {"links", &journeys::links},
        {"vital-shot", &journeys::vital_shot},
        {"wind", &journeys::wind},
        {"alarm", &journeys::alarm},
        {"kill-cam", &journeys::kill_cam, nullptr, true},
        {"trophies", &journeys::trophies, &journeys::trophies_after_restart},
    };
    return list;
}

// The stored progress a player builds up, in a fixed order; absent keys are left out.
std::string progress_keys()
{
    static const char* keys[] = {"UnlockLeveld", "UnlockLeveli", "unlocklevels1", "TotalKilled", "LastLevel", "Gun"};
    std::string out;
    for (const char* key : keys)
        if (engine::Prefs::has_key(key))
            out += (out.empty() ? "" : ",") + std::string(key) + ":" + std::to_string(engine::Prefs::get_int(key));
    return out.empty() ? "none" : out;
}

// The game's log: echoed to standard error when asked for; the first error line is
// kept, since a journey during which the game reports an error has not gone right.
class JourneyLog final : public engine::LogSink {
public:
    explicit JourneyLog(bool echo) : m_echo(echo) { }
    void write(engine::LogLevel level, std::string_view line) override
    {
        if (m_echo)
            std::fprintf(stderr, "%s\n", engine::format_log_line(level, line).c_str());
        std::lock_guard lock(m_mutex);
        if (level == engine::LogLevel::Error && m_first_error.empty())
            m_first_error = line;
    }
    std::string first_error() const
    {
        std::lock_guard lock(m_mutex);
        return m_first_error;
    }

private:
    bool m_echo;
    mutable std::mutex m_mutex;
    std::string m_first_error;
};

std::filesystem::path make_data_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hunt-autoplay-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// Headless: the bot's frames are the engine's frames.
class HeadlessPump final : public FramePump {
public:
    HeadlessPump(engine::Engine& engine, engine::DeviceInput& device) : m_engine(engine), m_device(device) { }
    void next_frame() override
    {
        const auto* ui = m_engine.service<engine::UiService>();
        m_device.begin_frame(ui ? ui->screen_size() : engine::UiService::default_screen_size);
        m_engine.step();
    }

private:
    engine::Engine& m_engine;
    engine::DeviceInput& m_device;
};

// The window: the journey runs on a thread of its own and the desktop loop on the
// main thread; they take turns, one frame each, so only one of them ever touches
// the engine.
class WindowPump final : public FramePump {
public:
    // Journey thread: hands this frame to the window and waits for the next one.
    void next_frame() override
    {
        std::unique_lock lock(m_mutex);
        m_bot_turn = false;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_bot_turn || m_closing; });
        if (m_closing)
            throw StepFailed("the window was closed");
    }
    // Main thread, at the start of each window frame: lets the journey act until it
    // asks for the frame. False once the journey is over.
    bool frame()
    {
        std::unique_lock lock(m_mutex);
        if (m_finished)
            return false;
        // The window begins the device's frame itself, after its own events.
        m_bot_turn = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_bot_turn || m_finished; });
        return !m_finished;
    }
    // Journey thread: waits for its first turn.
    void wait_first_turn()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_bot_turn || m_closing; });
    }
    void finish()
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    // Main thread: the window went away; the journey's next frame fails.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bot_turn = false, m_finished = false, m_closing = false;
};

// Headless until the transcript shows a given text, the window from then on.
class SwitchingPump final : public FramePump {
public:
    SwitchingPump(HeadlessPump& headless, WindowPump& window, const Transcript& transcript, std::string text)
        : m_headless(headless), m_window(window), m_transcript(transcript), m_text(std::move(text))
    {
    }
    void next_frame() override
    {
        const auto& lines = m_transcript.lines();
        for (; !m_switched && m_seen < lines.size(); ++m_seen)
            m_switched = m_text.empty() || lines[m_seen].find(m_text) != std::string::npos;
        if (m_switched)
            m_window.next_frame();
        else
            m_headless.next_frame();
    }
    bool switched() const { return m_switched; }

private:
    HeadlessPump& m_headless;
    WindowPump& m_window;
    const Transcript& m_transcript;
    std::string m_text;
    size_t m_seen = 0;
    bool m_switched = false;
};

} // namespace

const std::vector<std::string>& journey_names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& j : journey_table())
            n.emplace_back(j.name);
        return n;
    }();
    return names;
}

bool has_journey(const std::string& name)
{
    for (auto& j : journey_table())
        if (name == j.name)
            return true;
    return false;
}

Result run_journey(const std::string& name, const Options& options)
{
    Result result;
    result.journey = name;
    const Journey* journey = nullptr;
    for (auto& j : journey_table())
        if (name == j.name)
            journey = &j;

    Transcript transcript(options.out);
    const std::filesystem::path data_dir = make_data_dir();
    // One game on the data folder; `restarted` when an earlier game of the journey
    // used it (and was closed: its engine, services and statics are gone).
    auto run_game = [&](JourneyFn play, bool restarted) {
        // A freshly started game.
        engine::reset_statics();
        engine::Log::clear_sinks();
        auto log = std::make_shared<JourneyLog>(options.echo_log);
        engine::Log::add_sink(log);
        engine::Engine engine(engine::Engine::Config{.seed = options.seed, .frame_time = 1.0 / 60.0});
        engine.scenes().set_frame_exact_loads(true);
        engine::ServiceConfig config;
        config.data_dir = data_dir;
        // Headless services in the window too: an address the bot opens is recorded and
        // shown, not handed to the browser.
        config.headless = true;
        // The same device everywhere, and web requests that fail at once (an address
        // the web client refuses before any connection) in place of a connection to
        // the default local address, whose failure takes a machine-dependent time.
        config.values = {{"device.memory_mb", "4096"},     {"device.model", "autoplay"},
                         {"device.name", "autoplay"},      {"device.id", "autoplay"},
                         {"settings.config_base_url", "offline:"}, {"settings.record_base_url", "offline:"},
                         {"settings.update_page_url", "offline:update"}};
        if (journey && journey->kill_cam)
            config.values["game.kill_cam"] = "on";
        engine::install_services(engine, config);
        auto library = std::make_unique<engine::ContentLibrary>(options.content_root);
        auto* lib = library.get();
        engine.set_content(std::move(library));

        engine::DeviceInput device(engine);
        engine::InputDriver door(engine, device);
        HeadlessPump headless(engine, device);
        WindowPump window;
        SwitchingPump switching(headless, window, transcript, options.window_from);
        FramePump& pump = !options.window ? static_cast<FramePump&>(headless)
                          : options.window_from.empty() ? static_cast<FramePump&>(window)
                                                        : switching;
        Bot bot(engine, door, pump, transcript, name);

        auto play_journey = [&] {
            try {
                if (!play)
                    throw StepFailed("no journey named '" + name + "'");
                if (restarted)
                    bot.note("the game was closed and starts again on the same data folder");
                if (lib->build_list().empty())
                    throw StepFailed("no scenes in " + options.content_root.string() + "/build.json");
                if (!engine.scenes().load_now(lib->build_list().front()))
                    throw StepFailed("the start scene '" + lib->build_list().front() + "' cannot be loaded");
                play(bot);
                result.ok = true;
            } catch (const StepFailed& e) {
                result.reason = e.what();
            } catch (const std::exception& e) {
                result.reason = std::string("the bot stopped: ") + e.what();
            }
        };
        if (options.window) {
            std::thread journey([&] {
                window.wait_first_turn();
                play_journey();
                window.finish();
            });
            options.window(engine, device, [&] { return window.frame(); });
            window.close();
            journey.join();
        } else {
            play_journey();
        }

        if (result.ok && !log->first_error().empty()) {
            result.ok = false;
            result.reason = "the game logged an error: " + log->first_error();
        }
        result.reached_window = options.window && (options.window_from.empty() || switching.switched());
        result.scene = engine.scenes().active_scene_name();
        result.coins = engine::Prefs::get_int("score");
        result.progress = progress_keys();
    };
    run_game(journey ? journey->play : nullptr, false);
    if (result.ok && journey && journey->after_restart) {
        result.ok = false;
        run_game(journey->after_restart, true);
    }
    engine::Log::clear_sinks();
    std::error_code ec;
    if (!data_dir.empty())
        std::filesystem::remove_all(data_dir, ec);

    result.summary = "autoplay: journey=" + name + " result=" + (result.ok ? "OK" : "FAIL") + " scene=" + result.scene +
                     " coins=" + std::to_string(result.coins) + " progress=" + result.progress +
                     (result.ok ? "" : " reason=" + result.reason);
    transcript.line(result.summary);
    result.transcript = transcript.lines();
    return result;
}

int run(const std::string& name, const Options& options)
{
    if (name != "all") {
        if (!has_journey(name)) {
            std::string known;
            for (auto& n : journey_names())
                known += " " + n;
            std::fprintf(stderr, "hunt autoplay: no journey named '%s' (journeys:%s, or all)\n", name.c_str(), known.c_str());
            return 2;
        }
        return run_journey(name, options).ok ? 0 : 1;
    }
    int ok = 0;
    for (auto& n : journey_names())
        ok += run_journey(n, options).ok ? 1 : 0;
    const int total = static_cast<int>(journey_names().size());
    if (options.out)
        std::fprintf(options.out, "autoplay: %d journeys, %d ok\n", total, ok);
    return ok == total ? 0 : 1;
}

} // namespace autoplay
