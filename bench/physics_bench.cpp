// Physics: ray casts against a scene of 1,000 colliders, and the step of a scene
// with 500 simulated bodies.
#include "bench/bench.h"
#include "bench/bench_ground.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <memory>

namespace {

// A 200 x 200 m terrain to stand things on.
void add_ground(engine::Engine& engine) { bench::add_rolling_ground(engine, 0.5f, 0.3f, 0.2f); }

HUNT_BENCH("raycast")
{
    const int colliders = 1000, rays = 10000;
    engine::Engine engine;
    engine.add_service(std::make_unique<engine::PhysicsWorld>(engine));
    add_ground(engine);
    // Crates, balls and posts scattered over the ground, some on other layers.
    engine::RandomSource& rng = engine.random();
    for (int i = 1; i < colliders; ++i) {
        engine::GameObject& o = engine.create_object("Thing");
        o.transform().set_position({rng.range(-95.0f, 95.0f), rng.range(0.5f, 3.0f), rng.range(-95.0f, 95.0f)});
        o.set_layer(i % 4);
        switch (i % 3) {
        case 0:
            o.add_component<engine::BoxCollider>().size = {1.0f, 1.0f, 1.0f};
            break;
        case 1:
            o.add_component<engine::SphereCollider>().radius = 0.6f;
            break;
        default:
            o.add_component<engine::CapsuleCollider>();
            break;
        }
    }
    engine.step();
    // Shots from head height in every direction, as a hunter's rifle would fire.
    std::vector<std::pair<glm::vec3, glm::vec3>> shots;
    for (int i = 0; i < rays; ++i) {
        glm::vec3 from(rng.range(-90.0f, 90.0f), 1.7f, rng.range(-90.0f, 90.0f));
        glm::vec3 dir(rng.range(-1.0f, 1.0f), rng.range(-0.3f, 0.05f), rng.range(-1.0f, 1.0f));
        shots.emplace_back(from, dir);
    }
    int hits = 0;
    double seconds = bench::best_seconds(3, [&] {
        hits = 0;
        for (auto& [from, dir] : shots) {
            engine::RaycastHit hit;
            hits += engine::Physics::raycast(from, dir, 300.0f, hit) ? 1 : 0;
            benchmark::DoNotOptimize(hit);
        }
    });
    bench::line("raycast", rays, {{"ns_per_raycast", seconds * 1e9 / rays}, {"colliders", colliders},
                                  {"hit_fraction", static_cast<double>(hits) / rays}});
}

HUNT_BENCH("physics_step")
{
    const int bodies = 500, steps = 300;
    engine::Engine engine;
    auto& world = engine.add_service(std::make_unique<engine::PhysicsWorld>(engine));
    add_ground(engine);
    // A rain of boxes and balls in a 40 x 40 m patch, so they pile up and touch.
    engine::RandomSource& rng = engine.random();
    for (int i = 0; i < bodies; ++i) {
        engine::GameObject& o = engine.create_object("Body");
        o.transform().set_position({rng.range(-20.0f, 20.0f), rng.range(2.0f, 20.0f), rng.range(-20.0f, 20.0f)});
        if (i % 2)
            o.add_component<engine::BoxCollider>();
        else
            o.add_component<engine::SphereCollider>();
        o.add_component<engine::RigidBody>().mass = 10.0f;
    }
    world.sync();
    const float dt = engine.time().fixed_delta();
    double seconds = bench::best_seconds(1, [&] {
        for (int s = 0; s < steps; ++s)
            world.physics_step(dt);
    });
    bench::line("physics_step", bodies, {{"us_per_step", seconds * 1e6 / steps}, {"steps", steps}});
}

} // namespace
