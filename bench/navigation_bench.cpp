// Navigation: a herd of agents walking looping four-point routes on a 200 x 200 m
// navigation mesh, stepped through the engine's frame loop.
//
//     bench: navigation_agents n=1000 ...   no camera: every agent steers fully, every frame
//     bench: navigation_herd n=1000 ...     a player's camera at the edge of the field
//     bench: navigation_herd n=10000 ...    looking in: the crowd's own scaling applies
#include "bench/bench.h"
#include "bench/bench_ground.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/media/camera.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

#include <cmath>
#include <memory>

namespace {

// The animals' patrol rule: on to the next point once there (or at the start).
class RouteWalker final : public engine::Behaviour {
public:
    glm::vec3 points[4];
    int next = 0;
    engine::NavAgent* agent = nullptr;
    long long* arrivals = nullptr;

    void on_frame() override
    {
        if (!agent->is_on_nav_mesh() || agent->path_pending() || agent->remaining_distance() >= 0.5f)
            return;
        ++*arrivals;
        agent->set_destination(points[next]);
        next = (next + 1) % 4;
    }
};

struct HerdFigures {
    double seconds_per_frame = 0.0, build_seconds = 0.0;
    long long arrivals = 0;
};

// `agents` walkers for `frames` frames; with `camera`, a main camera stands at the
// field's south edge, 2 m up, looking north.
HerdFigures run_herd(int agents, int frames, bool camera)
{
    engine::Engine engine;
    engine.add_service(std::make_unique<engine::PhysicsWorld>(engine));
    auto& nav = engine.add_service(std::make_unique<engine::NavigationService>(engine, engine::NavMeshSettings{}));
    HerdFigures figures;

    bench::add_rolling_ground(engine, 0.8f, 0.25f, 0.15f);
    double build_start = bench::now_seconds();
    if (!nav.build())
        return figures;
    figures.build_seconds = bench::now_seconds() - build_start;
    if (camera) {
        engine::GameObject& eye = engine.create_object("Main Camera");
        eye.set_tag("MainCamera");
        eye.add_component<engine::Camera>();
        eye.transform().set_position({0.0f, 2.0f, -95.0f});
    }

    engine::RandomSource& rng = engine.random();
    for (int i = 0; i < agents; ++i) {
        engine::GameObject& o = engine.create_object("Deer");
        glm::vec3 start(rng.range(-85.0f, 85.0f), 0.0f, rng.range(-85.0f, 85.0f));
        o.transform().set_position(start);
        auto& agent = o.add_component<engine::NavAgent>();
        agent.auto_braking = false;
        auto& walker = o.add_component<RouteWalker>();
        const float r = rng.range(5.0f, 12.0f);
        walker.points[0] = start + glm::vec3(r, 0.0f, 0.0f);
        walker.points[1] = start + glm::vec3(r, 0.0f, r);
        walker.points[2] = start + glm::vec3(0.0f, 0.0f, r);
        walker.points[3] = start;
        walker.agent = &agent;
        walker.arrivals = &figures.arrivals;
    }
    engine.step(); // first frames
    figures.seconds_per_frame = bench::best_seconds(1, [&] {
                                    for (int f = 0; f < frames; ++f)
                                        engine.step();
                                }) /
                                frames;
    return figures;
}

HUNT_BENCH("navigation_agents")
{
    const int agents = 1000, frames = 600;
    const HerdFigures f = run_herd(agents, frames, false);
    bench::line("navigation_agents", agents,
                {{"us_per_frame", f.seconds_per_frame * 1e6},
                 {"ns_per_agent_frame", f.seconds_per_frame * 1e9 / agents},
                 {"frames", frames},
                 {"arrivals", static_cast<double>(f.arrivals)},
                 {"mesh_build_ms", f.build_seconds * 1e3}});
}

HUNT_BENCH("navigation_herd")
{
    for (int agents : {1000, 10000}) {
        const int frames = agents >= 10000 ? 120 : 600;
        const HerdFigures f = run_herd(agents, frames, true);
        bench::line("navigation_herd", agents,
                    {{"us_per_frame", f.seconds_per_frame * 1e6},
                     {"ns_per_agent_frame", f.seconds_per_frame * 1e9 / agents},
                     {"frames", frames},
                     {"arrivals", static_cast<double>(f.arrivals)}});
    }
}

} // namespace
