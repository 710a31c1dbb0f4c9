// The window drawing a mission: the shipped industry mission (its camera carries both
// camera effects) in play at its first level, plus a herd of N copies of the shipped
// animal templates spread over the view, every camera effect switched on and the
// highest quality level, drawn at 1280 x 720 with vsync off. The figure is the whole
// frame as a player gets it: game update, scene, effects, interface and the swap.
//
//     bench: render_mission n=100 ms_per_frame=... fps=... frames=...
//
// Needs a display (`make bench` runs the benchmarks under xvfb-run with Mesa's
// software GL); without one it prints why and measures nothing.
#include "bench/bench.h"

#ifdef HUNT_HAS_DESKTOP

#include "autoplay/runner.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/render/desktop.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr const char* journey = "story-industry";
constexpr const char* herd_scene = "Free Hunting";
constexpr const char* herd_templates[] = {"Animals/Stag",  "Animals/Boar", "Animals/Rabbit", "Animals/Wolf",
                                            "Animals/Lion",  "Animals/Tiger", "Animals/Duck",  "Animals/Eagle"};

bool have_display()
{
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The herd, in front of the camera: 30 to 150 m out over a 100 degree fan, each on
// the ground (or whatever is built) under its spot.
void add_herd_in_view(engine::Engine& engine, int animals)
{
    glm::vec3 eye{0.0f}, forward{0.0f, 0.0f, 1.0f};
    if (engine::Camera* camera = engine::Camera::main()) {
        eye = camera->transform().position();
        forward = camera->transform().forward();
    }
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    engine::RandomSource& rng = engine.random();
    for (int i = 0; i < animals; ++i) {
        const float distance = rng.range(30.0f, 150.0f);
        const float angle = rng.range(-0.87f, 0.87f);
        glm::vec3 at = eye + (forward * std::cos(angle) + right * std::sin(angle)) * distance;
        engine::RaycastHit hit;
        at.y = engine::Physics::raycast({at.x, eye.y + 200.0f, at.z}, {0.0f, -1.0f, 0.0f}, 400.0f, hit) ? hit.point.y : 0.0f;
        engine::instantiate(herd_templates[i % std::size(herd_templates)], {.position = at});
    }
}

// Seconds per frame over `measured` frames after `warm_up` frames; negative (with
// the reason printed) when the window or the mission cannot be had.
double measure(int animals, int warm_up, int measured)
{
    // The bot brings the game into play as a player gets there (menus, the level
    // list, the weapon shop, the briefing's Play) without a window; from the first
    // window frame on the game runs by itself.
    autoplay::Options options;
    options.content_root = std::filesystem::path(HUNT_SOURCE_ROOT) / "content";
    options.out = nullptr;
    options.window_from = "press \"Play\"";
    double seconds = -1.0;
    bool in_play = false;
    int code = 0;
    options.window = [&](engine::Engine& engine, engine::DeviceInput& device, const std::function<bool()>& frame) {
        engine::render::DesktopOptions desktop;
        desktop.title = "Hunt (bench)";
        desktop.vsync = false;
        desktop.frames = warm_up + measured;
        desktop.fixed_frame_seconds = 1.0 / 60.0;
        desktop.device = &device;
        double start = 0.0;
        desktop.before_frame = [&](int n) {
            if (n == 1) {
                // The journey plays up to Play and hands over; it is not given
                // another turn, so the bot's own work stays out of the figure.
                in_play = frame() && engine.scenes().active_scene_name() == herd_scene;
                if (!in_play) {
                    engine::Application::quit();
                    return;
                }
                engine::Quality::set_level(static_cast<int>(engine::Platform::quality_names.size()) - 1);
                add_herd_in_view(engine, animals);
                if (engine::Camera* camera = engine::Camera::main())
                    for (engine::CameraEffect* effect : camera->game_object().get_components<engine::CameraEffect>())
                        effect->set_enabled(true);
            }
            if (n == warm_up + 1)
                start = bench::now_seconds();
        };
        code = engine::render::run_desktop(engine, desktop);
        if (code == 0 && in_play && start > 0.0)
            seconds = (bench::now_seconds() - start) / measured;
        return code;
    };
    autoplay::run_journey(journey, options);
    if (code != 0)
        std::printf("bench: render_mission skipped: the window could not be opened (code %d)\n", code);
    else if (!in_play)
        std::printf("bench: render_mission skipped: the journey '%s' did not reach play in '%s'\n", journey, herd_scene);
    return seconds;
}

HUNT_BENCH("render_mission")
{
    if (!have_display()) {
        std::printf("bench: render_mission skipped: no display (make bench runs it under xvfb-run)\n");
        return;
    }
    struct Run {
        int animals, warm_up, measured;
    };
    for (const Run& run : {Run{100, 30, 120}, Run{1000, 10, 40}}) {
        const double seconds = measure(run.animals, run.warm_up, run.measured);
        if (seconds < 0.0)
            return;
        bench::line("render_mission", run.animals,
                    {{"ms_per_frame", seconds * 1e3}, {"fps", 1.0 / seconds}, {"frames", run.measured}});
    }
}

} // namespace

#else

#include <cstdio>

HUNT_BENCH("render_mission")
{
    std::printf("bench: render_mission skipped: this build has no desktop front end (HUNT_DESKTOP=OFF)\n");
}

#endif
