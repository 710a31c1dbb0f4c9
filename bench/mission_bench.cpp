// A mission with a herd, headless: the shipped industry mission scene ("Free Hunting")
// in free hunting mode, past its briefing, plus N copies of the shipped animal
// templates spread over the yard. Each ground animal walks its own looping route of
// four waypoints (its `Petrol`), each flyer its own circuit; the player stands where
// the mission puts it, so the animals near it notice it and react.
//
//     bench: mission n=100 ms_per_frame=... us_per_animal_frame=... load_ms=... peak_rss_mb=...
//     bench: mission n=1000 ...
//     bench: mission n=10000 ... growth=...
//     bench: cold_start ms=...
//
// - ms_per_frame: a frame of game and engine work at 1/60 s, load excluded, after a
//   warm-up of two seconds (the routes under way, the first reactions out). Each
//   frame goes through the device input as the window's does (its start of frame,
//   and the pointer's mode asked after it), with the player standing still.
// - load_ms: putting the herd into the loaded scene (the templates instantiated, the
//   routes made and handed over, every agent placed on the navigation mesh).
// - peak_rss_mb: the process's peak resident memory, scene and herd included.
// - growth: microseconds per animal and frame at 10,000 over the same at 100.
// - cold_start: from starting the program to the end of the first frame of the main
//   menu (services, content, the splash scene and the menu's load). Frames run back
//   to back, so the splash's own wait costs only the work of its frames.
//
// HUNT_BENCH_MISSION_FRAMES=F measures F frames instead (for a profile of one run).
//
// Each run is a fresh process (this program again, told by an environment variable
// what to do), so memory and first-use costs are its own; each figure is the median
// of three runs.
#include "bench/bench.h"

#include "animals/petrol.h"
#include "engine/content/content_library.h"
#include "engine/content/object_desc.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/service_registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/device_input.h"
#include "engine/kit/first_person_player.h"
#include "engine/navigation/navigation.h"
#include "engine/ui/button.h"
#include "state/constants.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* mission_scene = "Free Hunting";
constexpr const char* menu_scene = "MainMenuSniper";
constexpr const char* animal_templates[] = {"Animals/Stag", "Animals/Boar",  "Animals/Rabbit", "Animals/Wolf",
                                            "Animals/Lion", "Animals/Tiger", "Animals/Duck",   "Animals/Eagle"};
constexpr const char* size_variable = "HUNT_BENCH_MISSION_ANIMALS";
constexpr const char* cold_variable = "HUNT_BENCH_COLD_START";
constexpr int repeats = 3;

double peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// An engine as the game starts one: every service (headless, a fresh data folder,
// web requests answered at once as offline) and the shipped content.
struct Game {
    std::filesystem::path data_dir;
    std::unique_ptr<engine::Engine> engine;

    explicit Game(uint64_t seed)
    {
        char pattern[] = "/tmp/hunt-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            data_dir = dir;
        engine = std::make_unique<engine::Engine>(engine::Engine::Config{.seed = seed});
        engine::ServiceConfig config;
        config.data_dir = data_dir;
        config.headless = true;
        config.values = {{"settings.config_base_url", "offline:"},
                         {"settings.record_base_url", "offline:"},
                         {"settings.update_page_url", "offline:update"}};
        engine::install_services(*engine, config);
        engine->set_content(std::make_unique<engine::ContentLibrary>(std::filesystem::path(HUNT_SOURCE_ROOT) / "content"));
    }
    ~Game()
    {
        engine.reset();
        std::error_code ec;
        if (!data_dir.empty())
            std::filesystem::remove_all(data_dir, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
};

// A spot of the navigation mesh inside the yard; the yard's own middle when the
// mesh has none near the tries.
glm::vec3 spot_on_ground(engine::NavigationService& nav, engine::RandomSource& rng)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        glm::vec3 found;
        if (nav.sample_position({rng.range(-120.0f, 120.0f), 0.0f, rng.range(-90.0f, 150.0f)}, 4.0f, found))
            return found;
    }
    return {0.0f, 0.0f, 30.0f};
}

// The herd: template i % 8, ground animals with a looping route of four waypoints
// (a square of 5 to 12 m from their start), flyers 6 m up on their own circuit. A
// ground animal stands as high above the ground as its template stands above the
// level's flat yard (a charging cat's body is a metre up: at the ground's own height
// it would be half in the ground).
// Kept out of line, so that a profile of one run can be cut to the load
// (valgrind --toggle-collect, or the samples under it).
[[gnu::noinline]] void add_herd(engine::Engine& engine, int animals)
{
    auto& nav = *engine.service<engine::NavigationService>();
    engine::RandomSource& rng = engine.random();
    std::array<engine::TemplateRef, std::size(animal_templates)> templates;
    for (size_t t = 0; t < templates.size(); ++t)
        templates[t] = engine::load_template(animal_templates[t]);
    for (int i = 0; i < animals; ++i) {
        const glm::vec3 start = spot_on_ground(nav, rng);
        const size_t kind = static_cast<size_t>(i) % std::size(animal_templates);
        const engine::TemplateRef& templ = templates[kind];
        if (!templ)
            continue;
        const std::string_view name = animal_templates[kind];
        const bool flying = name == "Animals/Duck" || name == "Animals/Eagle";
        const float stands = templ->root.position ? templ->root.position->y : 0.0f;
        engine::Ref<engine::GameObject> animal =
            engine::instantiate(templ, {.position = start + glm::vec3(0.0f, flying ? 6.0f : stands, 0.0f)});
        Petrol* patrol = animal ? animal->get_component<Petrol>() : nullptr;
        if (!patrol)
            continue;
        engine::GameObject& route = engine.create_object("Route " + std::to_string(i));
        const float r = rng.range(5.0f, 12.0f);
        for (glm::vec3 corner : {glm::vec3(r, 0.0f, 0.0f), glm::vec3(r, 0.0f, r), glm::vec3(0.0f, 0.0f, r), glm::vec3(0.0f)}) {
            glm::vec3 at = start + corner;
            nav.sample_position(at, 4.0f, at);
            engine.create_object("Point", &route.transform()).transform().set_position(at);
        }
        patrol->FillPoints(&route.transform());
    }
}

struct MissionFigures {
    double ms_per_frame = 0.0, load_ms = 0.0, rss_mb = 0.0;
};

// One run, in this process: the scene, the herd, the frames.
std::optional<MissionFigures> run_mission(int animals)
{
    Game game(7);
    engine::Engine& engine = *game.engine;
    Constants::CurrentSelectedMode = GamePlayMode::FreeHunting;
    Constants::Key_ModeSelection = Constants::Key_LevelLockIndustry;
    if (!engine.scenes().load_now(mission_scene) || !engine.service<engine::NavigationService>() ||
        !engine.service<engine::NavigationService>()->has_mesh())
        return std::nullopt;
    engine.step();
    for (int f = 0; f < 12; ++f) // the controller's delayed level switch
        engine.step();
    engine::GameObject* play = engine.find("Canvas/Instructions/Play");
    engine::Button* button = play ? play->get_component<engine::Button>() : nullptr;
    if (!button || !button->click())
        return std::nullopt;
    engine.step();
    // The player lasts the run: a charging predator must not end the mission.
    if (auto* player = engine::find_first<engine::FirstPersonPlayer>()) {
        player->hit_points = 1e9f;
        player->max_hit_points = 1e9f;
    }

    const double load_start = bench::now_seconds();
    add_herd(engine, animals);
    const double load_seconds = bench::now_seconds() - load_start;

    const int warm_up = 120;
    int frames = animals >= 10000 ? 60 : animals >= 1000 ? 240 : 600;
    if (const char* wanted = std::getenv("HUNT_BENCH_MISSION_FRAMES"); wanted && std::atoi(wanted) > 0)
        frames = std::atoi(wanted);
    engine::DeviceInput device(engine);
    bool captured = false;
    auto frame = [&] {
        device.begin_frame({1280.0f, 720.0f});
        engine.step();
        captured = device.pointer_captured();
    };
    for (int f = 0; f < warm_up; ++f)
        frame();
    const double start = bench::now_seconds();
    for (int f = 0; f < frames; ++f)
        frame();
    const double seconds = bench::now_seconds() - start;
    if (!captured || engine.time().scale() <= 0.0f || engine.scenes().active_scene_name() != mission_scene)
        return std::nullopt; // the mission ended or paused, or a menu is up: the figure would not be play
    return MissionFigures{seconds * 1e3 / frames, load_seconds * 1e3, peak_rss_mb()};
}

// To the first frame of the main menu, in this process.
bool run_cold_start()
{
    Game game(1);
    engine::Engine& engine = *game.engine;
    const std::string first = engine.scenes().build_index_of("Start") >= 0 ? "Start" : menu_scene;
    if (!engine.scenes().load_now(first))
        return false;
    for (int f = 0; f < 100000 && engine.scenes().active_scene_name() != menu_scene; ++f) {
        engine.step();
        if (f % 16 == 15)
            usleep(200); // a scene parsed on another thread
    }
    if (engine.scenes().active_scene_name() != menu_scene)
        return false;
    engine.step();
    return true;
}

// Runs this program again with `variable=value`; its standard output, or nothing
// when it failed.
std::optional<std::string> run_child(const char* bench_name, const char* variable, const std::string& value)
{
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv(variable, value.c_str(), 1);
        std::string name = bench_name;
        char* args[] = {name.data(), name.data(), nullptr};
        execv("/proc/self/exe", args);
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The child's side: one run, its figures on one line.
bool child_run()
{
    if (const char* value = std::getenv(cold_variable)) {
        (void)value;
        if (!run_cold_start())
            std::exit(1);
        std::printf("ready\n");
        std::fflush(stdout);
        std::exit(0);
    }
    if (const char* value = std::getenv(size_variable)) {
        auto figures = run_mission(std::atoi(value));
        if (!figures)
            std::exit(1);
        std::printf("%.6f %.6f %.6f\n", figures->ms_per_frame, figures->load_ms, figures->rss_mb);
        std::fflush(stdout);
        std::exit(0);
    }
    return false;
}

HUNT_BENCH("mission")
{
    if (child_run())
        return;
    std::array<int, 3> sizes{100, 1000, 10000};
    double first_per_animal = 0.0;
    for (int animals : sizes) {
        std::vector<double> ms, load, rss;
        for (int r = 0; r < repeats; ++r) {
            auto text = run_child("mission", size_variable, std::to_string(animals));
            MissionFigures f;
            std::istringstream in(text.value_or(""));
            if (!text || !(in >> f.ms_per_frame >> f.load_ms >> f.rss_mb)) {
                std::printf("bench: mission skipped: the run with %d animals did not stay in play in '%s'\n", animals,
                            mission_scene);
                return;
            }
            ms.push_back(f.ms_per_frame);
            load.push_back(f.load_ms);
            rss.push_back(f.rss_mb);
        }
        const double per_animal = median(ms) * 1e3 / animals;
        bench::Figures figures{{"ms_per_frame", median(ms)},
                               {"us_per_animal_frame", per_animal},
                               {"load_ms", median(load)},
                               {"peak_rss_mb", median(rss)}};
        if (animals == sizes.front())
            first_per_animal = per_animal;
        if (animals == sizes.back() && first_per_animal > 0.0)
            figures.emplace_back("growth", per_animal / first_per_animal);
        bench::line("mission", animals, figures);
    }

}

HUNT_BENCH("cold_start")
{
    if (child_run())
        return;
    std::vector<double> cold;
    for (int r = 0; r < repeats; ++r) {
        const double start = bench::now_seconds();
        if (!run_child("cold_start", cold_variable, "1")) {
            std::printf("bench: cold_start skipped: the game did not reach '%s'\n", menu_scene);
            return;
        }
        cold.push_back((bench::now_seconds() - start) * 1e3);
    }
    std::printf("bench: cold_start ms=%.1f\n", median(cold));
    std::fflush(stdout);
}

} // namespace
