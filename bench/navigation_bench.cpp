// Navigation: a herd of agents walking looping four-point routes on a 200 x 200 m
// navigation mesh, stepped through the engine's frame loop.
#include "bench/bench.h"
#include "bench/bench_ground.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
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

HUNT_BENCH("navigation_agents")
{
    const int agents = 1000, frames = 600;
    engine::Engine engine;
    engine.add_service(std::make_unique<engine::PhysicsWorld>(engine));
    auto& nav = engine.add_service(std::make_unique<engine::NavigationService>(engine, engine::NavMeshSettings{}));

    bench::add_rolling_ground(engine, 0.8f, 0.25f, 0.15f);
    double build_start = bench::now_seconds();
    if (!nav.build())
        return;
    double build_seconds = bench::now_seconds() - build_start;

    long long arrivals = 0;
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
        walker.arrivals = &arrivals;
    }
    engine.step(); // first frames
    double seconds = bench::best_seconds(1, [&] {
        for (int f = 0; f < frames; ++f)
            engine.step();
    });
    bench::line("navigation_agents", agents,
                {{"us_per_frame", seconds * 1e6 / frames},
                 {"ns_per_agent_frame", seconds * 1e9 / frames / agents},
                 {"frames", frames},
                 {"arrivals", static_cast<double>(arrivals)},
                 {"mesh_build_ms", build_seconds * 1e3}});
}

} // namespace
