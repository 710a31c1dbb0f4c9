#include "app/cli.h"
#include "app/content_types.h"

#include "app/run_log.h"

#include "autoplay/runner.h"
#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/service_registry.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/desktop_settings.h"
#include "engine/platform/platform.h"
#ifdef HUNT_HAS_DESKTOP
#include "engine/render/desktop.h"
#include "engine/render/frame_probe.h"
#endif
#include "server/game_service.h"
#include "server/local_service.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <pthread.h>
#include <signal.h>

namespace hunt {

namespace {

// A count of frames: a whole number from 0 up to what an int holds. The message names
// what was given and what is expected, instead of a range of doubles.
const CLI::Validator frame_count(
    [](std::string& text) -> std::string {
        int value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error == std::errc::result_out_of_range)
            return "'" + text + "' frames is more than " + std::to_string(INT_MAX);
        if (error != std::errc() || stop != end || value < 0)
            return "'" + text + "' is not a number of frames (a whole number, 0 or more)";
        return {};
    },
    "FRAMES");

// A window or full-screen size, "1600x900"; the message says what was given and what
// a size looks like.
const CLI::Validator window_size(
    [](std::string& text) -> std::string {
        std::string error;
        return engine::parse_resolution(text, error) ? std::string() : error;
    },
    "WxH");

std::filesystem::path default_content_root()
{
    if (const char* env = std::getenv("HUNT_CONTENT"); env && *env)
        return env;
    // Installed: the content beside the program (share/hunt/content from bin/). Else
    // next to the executable's source tree when run from the build folder, else the
    // working directory's content/.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (const auto installed = exe.parent_path() / HUNT_INSTALLED_CONTENT; !ec && std::filesystem::exists(installed / "build.json", ec))
        return installed.lexically_normal();
    for (auto dir = exe.parent_path(); !ec && !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (std::filesystem::exists(dir / "content" / "build.json"))
            return dir / "content";
    return "content";
}

int content_check(const std::filesystem::path& root)
{
    engine::Engine engine;
    auto library = std::make_unique<engine::ContentLibrary>(root);
    auto* lib = library.get();
    std::vector<engine::ContentError> opening;
    if (lib->error_count() > 0) {
        std::fprintf(stderr, "content check: %zu problem(s) in %s/build.json\n", lib->error_count(), root.string().c_str());
        return 1;
    }
    engine.set_content(std::move(library));
    auto errors = lib->check();
    for (auto& e : errors)
        std::fprintf(stderr, "%s\n", e.to_string().c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "content check: %zu problem(s) in %s\n", errors.size(), root.string().c_str());
        return 1;
    }
    std::printf("content check: %zu scene(s) and the resource folder are fine\n", lib->build_list().size());
    return 0;
}

struct StartOptions {
    std::filesystem::path content_root;
    std::filesystem::path data_dir; // empty: the user's data directory
    std::string scene;              // empty: build index 0
    bool headless = true;
    std::map<std::string, std::string> values; // service config values for this run
};

// Installs the services and the content into `engine` and loads the start scene.
// Prints the problem (naming `command`) and returns null when it cannot.
engine::ContentLibrary* start(engine::Engine& engine, const StartOptions& options, const char* command)
{
    engine::ServiceConfig config;
    config.data_dir = options.data_dir;
    config.headless = options.headless;
    config.values = options.values;
    engine::install_services(engine, config);
    log_settings(engine::build_settings());
    auto library = std::make_unique<engine::ContentLibrary>(options.content_root);
    auto* lib = library.get();
    engine.set_content(std::move(library));
    if (lib->build_list().empty()) {
        std::fprintf(stderr, "%s: no scenes in %s/build.json\n", command, options.content_root.string().c_str());
        return nullptr;
    }
    const std::string name = options.scene.empty() ? lib->build_list().front() : options.scene;
    if (engine.scenes().build_index_of(name) < 0) {
        std::fprintf(stderr, "%s: scene '%s' is not in the build list of %s\n", command, name.c_str(),
                     options.content_root.string().c_str());
        return nullptr;
    }
    return engine.scenes().load_now(name) ? lib : nullptr;
}

// Content problems reported while a run lasts, up to the very end: a scene still
// being parsed on a worker thread when the last frame ends reports while the engine
// stops, so the count is read after that.
class ContentErrorCount {
public:
    // Counts from now on, on top of what `library` reported already (the start
    // scene's problems).
    void watch(engine::ContentLibrary& library)
    {
        m_count = library.error_count();
        library.set_error_sink([this](const engine::ContentError& e) {
            ++m_count;
            engine::Log::error(e.to_string());
        });
    }
    // Says how many there were, naming `command`; the exit status of a run that
    // would otherwise end with `code`.
    int exit_status(const char* command, int code) const
    {
        const size_t n = m_count.load();
        if (n == 0)
            return code;
        std::fprintf(stderr, "%s: %zu content problem(s) reported\n", command, n);
        return code == 0 ? 1 : code;
    }

private:
    std::atomic<size_t> m_count{0};
};

int run_headless(const StartOptions& options, int frames, uint64_t seed, const char* command)
{
    ContentErrorCount errors;
    {
        engine::Engine engine(engine::Engine::Config{.seed = seed});
        auto* lib = start(engine, options, command);
        if (!lib)
            return 1;
        errors.watch(*lib);
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
    return errors.exit_status(command, 0);
}

// The bot's journeys, headless or in the window. The data folder is always a fresh
// temporary one per journey, so `--data` does not apply.
int run_autoplay(const std::string& journey, const std::string& content_root, uint64_t seed, bool window, bool log)
{
    autoplay::Options options;
    options.content_root = content_root;
    options.seed = seed;
    options.echo_log = log;
    if (window) {
#ifdef HUNT_HAS_DESKTOP
        options.window = [](engine::Engine& engine, engine::DeviceInput& device, const std::function<bool()>& frame) {
            engine::render::DesktopOptions desktop;
            desktop.title = "Hunt (autoplay)";
            desktop.device = &device;
            desktop.before_frame = [&](int) {
                if (!frame())
                    engine::Application::quit();
            };
            return engine::render::run_desktop(engine, desktop);
        };
#else
        std::fprintf(stderr, "hunt autoplay: this build has no desktop front end; use it without --window\n");
        return 1;
#endif
    }
    return autoplay::run(journey, options);
}

#ifdef HUNT_HAS_DESKTOP
// After the last frame: what the camera sees of the animals, next to the screenshot.
int write_probe(engine::Engine& engine, const engine::render::DesktopOptions& desktop, const std::string& probe, int code)
{
    if (code != 0 || probe.empty())
        return code;
    return engine::render::write_frame_probe(engine, desktop.width, desktop.height, probe) ? 0 : 1;
}
#endif

struct PlayOptions {
    int frames = 0;
    std::string screenshot;
    std::string probe;
    // A journey of the bot that brings the game to the frames to show, played
    // headless until its transcript shows `until`.
    std::string journey;
    std::string until;
    uint64_t seed = 1;
};

// `hunt play --journey NAME --until TEXT`: the bot plays the journey at full speed
// without a window until a line of its transcript holds TEXT; then the window opens
// and the journey plays on in it for `frames` frames (0: to its end).
int play_journey(const std::string& content_root, const PlayOptions& play)
{
#ifdef HUNT_HAS_DESKTOP
    if (!autoplay::has_journey(play.journey)) {
        std::fprintf(stderr, "hunt play: no journey named '%s'\n", play.journey.c_str());
        return 2;
    }
    autoplay::Options options;
    options.content_root = content_root;
    options.seed = play.seed;
    options.window_from = play.until;
    int code = 0;
    bool opened = false;
    options.window = [&](engine::Engine& engine, engine::DeviceInput& device, const std::function<bool()>& frame) {
        engine::render::DesktopOptions desktop;
        desktop.title = "Hunt";
        desktop.device = &device;
        desktop.frames = play.frames;
        desktop.screenshot = play.screenshot;
        desktop.fixed_frame_seconds = 1.0 / 60.0;
        desktop.before_frame = [&](int) {
            if (!frame())
                engine::Application::quit();
        };
        code = engine::render::run_desktop(engine, desktop);
        opened = code != engine::render::no_display;
        return write_probe(engine, desktop, play.probe, code);
    };
    const autoplay::Result result = autoplay::run_journey(play.journey, options);
    if (!opened) {
        std::fprintf(stderr, "hunt play: no display available (is DISPLAY set?)\n");
        return 1;
    }
    if (!result.reached_window) {
        std::fprintf(stderr, "hunt play: the journey '%s' ended before its transcript showed '%s'%s%s\n", play.journey.c_str(),
                     play.until.c_str(), result.reason.empty() ? "" : ": ", result.reason.c_str());
        return 1;
    }
    return code;
#else
    (void)content_root;
    (void)play;
    std::fprintf(stderr, "hunt play: this build has no desktop front end; --journey needs it\n");
    return 1;
#endif
}

struct ServeOptions {
    std::string listen = "127.0.0.1:8080";
    std::string config;   // the operator's file; empty: the built-in settings
    std::string data_dir; // empty: <the game's data folder>/server
    std::string db;       // empty: kill_records.db in the data folder
    std::string user;     // empty: from the config file or the environment
};

// The folder the service keeps its files in when none is given: the game's data
// folder's "server" subfolder.
std::filesystem::path service_data_dir(const std::string& game_data_dir)
{
    return (game_data_dir.empty() ? engine::user_data_dir() : std::filesystem::path(game_data_dir)) / "server";
}

// `hunt serve`: runs the service until SIGINT or SIGTERM.
int serve(const ServeOptions& options, const std::string& game_data_dir)
{
    std::string error;
    const auto address = server::parse_listen_address(options.listen, error);
    if (!address) {
        std::fprintf(stderr, "hunt serve: --listen: %s\n", error.c_str());
        return 1;
    }
    server::ServiceSettings settings = server::ServiceSettings::defaults();
    if (!options.config.empty() && !server::load_service_settings(options.config, settings, error)) {
        std::fprintf(stderr, "hunt serve: %s\n", error.c_str());
        return 1;
    }
    // The login from the environment, so that a password need not sit in a file or
    // on the command line (where every user of the machine can read it).
    if (const char* user = std::getenv("HUNT_SERVE_USER"); user && *user)
        settings.user = user;
    if (const char* password = std::getenv("HUNT_SERVE_PASSWORD"))
        settings.password = password;
    if (!options.user.empty())
        settings.user = options.user;

    const std::filesystem::path data_dir = options.data_dir.empty() ? service_data_dir(game_data_dir) : std::filesystem::path(options.data_dir);
    auto store = server::open_kill_record_store(options.db, data_dir, error);
    if (!store) {
        std::fprintf(stderr, "hunt serve: %s\n", error.c_str());
        return 1;
    }
    const std::string store_name = store->describe();
    server::GameService service(std::move(settings), std::move(store));
    if (!service.bind(*address, error)) {
        std::fprintf(stderr, "hunt serve: %s\n", error.c_str());
        return 1;
    }
    // The signals are taken by this thread alone: the service's threads, started
    // below, inherit the mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    service.start();
    engine::Log::info("game service listening at " + service.address().base_url() + " (kill records: " + store_name + ")");
    int signal = 0;
    sigwait(&stop_signals, &signal);
    engine::Log::info(std::string("game service stopping (") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + ")");
    service.stop();
    return 0;
}

// Online out of the box: when the game's settings name the default local service
// and nothing answers there, runs the service in-process on loopback (8080, or a
// port the system picks when 8080 is taken) and adds to `values` the settings that
// point this run's game at it. Null when the game uses its settings as they are.
std::unique_ptr<server::GameService> start_builtin_service(const std::string& game_data_dir,
                                                           std::map<std::string, std::string>& values)
{
    const std::filesystem::path data_dir = game_data_dir.empty() ? engine::user_data_dir() : std::filesystem::path(game_data_dir);
    const engine::BuildSettings game = engine::BuildSettings::load(data_dir);
    if (server::choose_local_service(game, server::loopback_answers(server::default_local_port)) !=
        server::LocalServiceChoice::StartBuiltIn)
        return nullptr;
    server::ServiceSettings settings = server::ServiceSettings::defaults();
    settings.user = game.config_user;
    settings.password = game.config_password;
    std::string error;
    auto store = server::open_kill_record_store({}, service_data_dir(game_data_dir), error);
    if (!store) {
        engine::Log::warning("the built-in game service cannot start: " + error + "; the game stays offline");
        return nullptr;
    }
    auto service = std::make_unique<server::GameService>(std::move(settings), std::move(store));
    if (!service->bind({"127.0.0.1", server::default_local_port}, error) && !service->bind({"127.0.0.1", 0}, error)) {
        engine::Log::warning("the built-in game service cannot start: " + error + "; the game stays offline");
        return nullptr;
    }
    service->start();
    const std::string base_url = service->address().base_url();
    for (auto& [key, value] : server::settings_moved_to(game, base_url))
        values[key] = value;
    engine::Log::info("built-in game service running at " + base_url + " (nothing answered at " +
                      std::string(server::default_local_base_url) + ")");
    return service;
}

} // namespace

int run_cli(int argc, char** argv)
{
    CLI::App app{"hunt: a first-person hunting game and its runtime"};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", "hunt " + std::string(engine::Application::version()));
    std::string content_root = default_content_root().string();
    app.add_option("--content", content_root, "Content folder (with build.json)");
    std::string data_dir;
    app.add_option("--data", data_dir, "Folder for the preference store and other files (default: the user's data directory)");

    auto* play = app.add_subcommand("play", "Play the game in a window");
    std::string play_scene;
    play->add_option("--scene", play_scene, "Start in this scene instead of build index 0");
    PlayOptions play_options;
    int& play_frames = play_options.frames;
    std::string& play_screenshot = play_options.screenshot;
    play->add_option("--frames", play_frames, "Stop after this many frames (default: when the window closes)")->check(frame_count);
    play->add_option("--screenshot", play_screenshot, "Write the last frame to this PNG file");
    play->add_option("--probe", play_options.probe,
                     "After the last frame, write the screen rectangles of the animals the camera sees to this JSON file");
    auto* play_journey_option = play->add_option(
        "--journey", play_options.journey, "Let the bot play this journey (see autoplay) without a window up to --until, then show it");
    play->add_option("--until", play_options.until, "With --journey: the window opens once a transcript line holds this text")
        ->needs(play_journey_option);
    play->add_option("--seed", play_options.seed, "With --journey: the random seed");
    // The display for this run only; the stored settings stay as they are.
    bool play_fullscreen = false, play_windowed = false;
    std::string play_size;
    auto* fullscreen_flag = play->add_flag("--fullscreen", play_fullscreen, "Full screen for this run (not stored)");
    play->add_flag("--windowed", play_windowed, "In a window for this run (not stored)")->excludes(fullscreen_flag);
    play->add_option("--size", play_size, "Window or full-screen size for this run, WIDTHxHEIGHT (not stored)")->check(window_size);
    bool play_fixed_step = false;
    play->add_flag("--fixed-step", play_fixed_step,
                   "Advance the game 1/60 s a frame however long the frame took, so a frame number is a game time (always so with --journey)");

    auto* run = app.add_subcommand("run", "Run a scene headless for a number of frames");
    std::string scene;
    int frames = 600;
    uint64_t seed = 0;
    run->add_option("--scene", scene, "Scene name (default: build index 0)");
    run->add_option("--frames", frames, "Frames to run at 1/60 s")->check(frame_count);
    run->add_option("--seed", seed, "Random seed");

    auto* autoplay_cmd = app.add_subcommand("autoplay", "Let the bot play journeys of the game through the player's controls");
    std::string journey;
    uint64_t autoplay_seed = 1;
    bool autoplay_window = false, autoplay_log = false;
    autoplay_cmd->add_option("--journey", journey, "A journey's name, or all")->required();
    autoplay_cmd->add_option("--seed", autoplay_seed, "Random seed (the same seed prints the same transcript)");
    autoplay_cmd->add_flag("--window", autoplay_window, "Play in the desktop window, for a person to watch");
    autoplay_cmd->add_flag("--log", autoplay_log, "Also print the game's log to standard error");

    auto* serve_cmd = app.add_subcommand("serve", "Run the game's web services: configuration, update, store and privacy pages, kill records");
    ServeOptions serve_options;
    serve_cmd->add_option("--listen", serve_options.listen, "ADDR:PORT to listen on (port 0: any free port)")->capture_default_str();
    serve_cmd->add_option("--config", serve_options.config,
                          "The operator's JSON file: login, configuration records, released version (see docs/services.md)");
    serve_cmd->add_option("--data", serve_options.data_dir,
                          "Folder for the service's files (default: the game's data folder's server/ subfolder)");
    serve_cmd->add_option("--db", serve_options.db,
                          "Kill-record store: a SQLite file or a postgresql:// address (default: kill_records.db in the data folder)");
    serve_cmd->add_option("--user", serve_options.user,
                          "User name the configuration request must carry (the password: HUNT_SERVE_PASSWORD or the config file)");

    auto* content = app.add_subcommand("content", "Content tools");
    auto* check = content->add_subcommand("check", "Load every scene and template and report each problem");
    auto* types = content->add_subcommand("types", "List every type content can name, with its fields, methods and statics");
    bool types_markdown = false;
    types->add_flag("--markdown", types_markdown, "As the generated part of docs/components.md");
    std::string types_update;
    types->add_option("--update", types_update, "With --markdown: rewrite the generated part of this file (docs/components.md)");
    content->require_subcommand(1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    if (*types) {
        if (!types_update.empty())
            return update_components_doc(types_update);
        return list_content_types(types_markdown ? TypesFormat::Markdown : TypesFormat::Text);
    }
    if (*serve_cmd)
        return serve(serve_options, data_dir);
    if (!std::filesystem::exists(std::filesystem::path(content_root) / "build.json")) {
        std::fprintf(stderr, "hunt: no content at '%s' (missing build.json); use --content DIR\n", content_root.c_str());
        return 1;
    }
    if (*check)
        return content_check(content_root);
    if (*autoplay_cmd)
        return run_autoplay(journey, content_root, autoplay_seed, autoplay_window, autoplay_log);
    StartOptions start_options{content_root, data_dir, *run ? scene : play_scene, true};
    if (*run || (*play && play_options.journey.empty()))
        start_run_log(data_dir.empty() ? engine::user_data_dir() : std::filesystem::path(data_dir), content_root);
    if (*run)
        return run_headless(start_options, frames, seed, "hunt run");
    if (*play && !play_options.journey.empty()) {
        if (!play_scene.empty()) {
            std::fprintf(stderr, "hunt play: --journey starts where the journey starts; leave out --scene\n");
            return 2;
        }
        return play_journey(content_root, play_options);
    }
    if (*play) {
        // Kept until the game has shut down, so its last requests are answered.
        const std::unique_ptr<server::GameService> builtin = start_builtin_service(data_dir, start_options.values);
#ifdef HUNT_HAS_DESKTOP
        {
            ContentErrorCount errors;
            int code = 0;
            {
                engine::Engine engine;
                StartOptions desktop = start_options;
                desktop.headless = false;
                auto* lib = start(engine, desktop, "hunt play");
                if (!lib)
                    return 1;
                errors.watch(*lib);
                if (auto* display = engine.service<engine::DesktopSettings>()) {
                    if (play_fullscreen || play_windowed)
                        display->override_mode(play_fullscreen ? engine::WindowMode::Fullscreen : engine::WindowMode::Windowed);
                    std::string ignored;
                    if (auto size = engine::parse_resolution(play_size, ignored))
                        display->override_resolution(*size);
                }
                engine::render::DesktopOptions options;
                // The probe measures the window the display settings give.
                if (const auto* display = engine.service<engine::DesktopSettings>()) {
                    options.width = display->display().resolution.width;
                    options.height = display->display().resolution.height;
                }
                options.frames = play_frames;
                options.screenshot = play_screenshot;
                if (play_fixed_step)
                    options.fixed_frame_seconds = 1.0 / 60.0;
                code = engine::render::run_desktop(engine, options);
                if (code != engine::render::no_display)
                    code = write_probe(engine, options, play_options.probe, code);
            }
            if (code != engine::render::no_display)
                return errors.exit_status("hunt play", code);
        }
        std::fprintf(stderr, "hunt play: no display available (is DISPLAY set?); running headless instead%s\n",
                     play_screenshot.empty() ? "" : ", without a screenshot");
#else
        std::fprintf(stderr, "hunt play: this build has no desktop front end; running headless%s\n",
                     play_screenshot.empty() ? "" : ", without a screenshot");
#endif
        return run_headless(start_options, play_frames > 0 ? play_frames : 600, 0, "hunt play");
    }
    std::cout << app.help();
    return 0;
}

} // namespace hunt
