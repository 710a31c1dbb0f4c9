// The player controller twins: the hunting one settles 3 m above the ground one
// second after it starts and moves on at 1 m/s along +Z; the other does nothing.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "player/player_controller.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

TEST(PlayerController, SettlesAboveTheGroundAfterOneSecond)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/rig", .seed = 3});
    game.load_scene("Hunt");
    struct Case {
        const char* object;
        glm::vec3 start;
        bool settles;
    };
    const Case cases[] = {
        {"Settler", {0, 10, 0}, true},
        {"Floater", {500, 10, 0}, false}, // over empty space: the ray hits nothing
        {"Idle", {5, 10, 0}, false},      // the top-level controller does nothing
    };
    game.run_for(0.95);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        EXPECT_NEAR(glm::distance(game.find(c.object)->transform().position(), c.start), 0.0f, 1e-4f) << "not before 1 s";
    }
    game.run_for(0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const glm::vec3 at = game.find(c.object)->transform().position();
        const glm::vec3 velocity = game.find(c.object)->get_component<engine::RigidBody>()->velocity();
        if (c.settles) {
            EXPECT_NEAR(at.x, 0.0f, 1e-4f);
            EXPECT_NEAR(at.y, 3.0f, 1e-3f);
            EXPECT_GE(at.z, 0.0f);
            EXPECT_LT(at.z, 0.1f);
            EXPECT_NEAR(glm::distance(velocity, glm::vec3(0, 0, 1)), 0.0f, 1e-4f);
        } else {
            EXPECT_NEAR(glm::distance(at, c.start), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::length(velocity), 0.0f, 1e-4f);
        }
    }
    EXPECT_EQ(game.error_count(), 0u);
}
