// The charging predator: its set-up at the first frame, the charge along world -Z,
// passing the player, and the fatal hit with its ragdoll and slow motion.
#include "animals/attach_ai.h"
#include "animals/custom_ai.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/media/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

test::Harness boot(const std::string& scene = "Savanna")
{
    auto game = test::Harness::boot({.content = "tests/fixtures/predator", .seed = 3});
    game.load_scene(scene);
    game.step();
    return game;
}

engine::Ref<engine::GameObject> spawn_lion(glm::vec3 at)
{
    return engine::instantiate("Animals/Lion", {.position = at});
}

CustomAI& ai_of(const engine::Ref<engine::GameObject>& lion) { return *lion->get_component<CustomAI>(); }

} // namespace

TEST(CustomAI, FirstFrameFreezesTheRagdollAndFacesThePlayer)
{
    auto game = boot();
    auto lion = spawn_lion({0, 1, 30});
    game.step();

    CustomAI& ai = ai_of(lion);
    EXPECT_EQ(lion->name(), "Lion ");
    ASSERT_TRUE(ai.animator);
    EXPECT_EQ(&ai.animator->game_object(), game.find("Lion /Model"));
    ASSERT_TRUE(ai.rb);
    EXPECT_EQ(&ai.rb->game_object(), lion.get());
    ASSERT_EQ(ai.bodies.size(), 3u) << "its own body, the spine and the head";
    for (const auto& body : ai.bodies)
        EXPECT_EQ(body->is_kinematic(), body != ai.rb) << body->game_object().path();
    ASSERT_TRUE(ai.Player);
    EXPECT_EQ(ai.Player.get(), game.find("Player"));
    EXPECT_NEAR(lion->transform().forward().z, -1.0f, 1e-4f) << "turned towards the player at the origin";
}

TEST(CustomAI, ChargesAlongWorldMinusZWhateverItFaces)
{
    auto game = boot();
    // The player lies ahead and to the left: the predator faces it diagonally but
    // still runs straight down the Z axis.
    auto lion = spawn_lion({20, 1, 40});
    game.step();
    const glm::vec3 start = lion->transform().position();
    EXPECT_GT(glm::abs(lion->transform().forward().x), 0.3f);
    game.run_for(1.0);
    const glm::vec3 moved = lion->transform().position() - start;
    EXPECT_NEAR(moved.z, -10.0f, 0.2f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
}

TEST(CustomAI, PassingThePlayerRemovesThePredatorThreeSecondsLater)
{
    auto game = boot();
    // Three metres to the side, so the bite zone never touches the player.
    auto lion = spawn_lion({3, 1, 10});
    game.step();
    int frames = 0;
    while (!game.logged("The other transform is behind me!") && frames++ < 300)
        game.step();
    ASSERT_TRUE(ai_of(lion).isbehind);
    // It faces the player diagonally (from 3 m to the side), so the player is behind
    // it once it is 0.9 m past the player's Z: forward . to_player = (9 + 10 z) / |...|.
    EXPECT_LT(lion->transform().position().z, -0.9f);
    EXPECT_GT(lion->transform().position().z, -0.9f - 1.0f / 6.0f) << "noticed in the frame it passed";

    const float z_then = lion->transform().position().z;
    game.run_for(2.9);
    ASSERT_TRUE(lion) << "still there before 3 s";
    EXPECT_LT(lion->transform().position().z, z_then - 25.0f) << "it keeps running";
    game.run_for(0.2);
    EXPECT_FALSE(lion);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(CustomAI, OneHitKillsCountsOnceAndLeavesTheGameSlowed)
{
    auto game = boot();
    Constants::EnemyCounter = 4;
    auto lion = spawn_lion({0, 1, 60});
    game.step(2);
    CustomAI& ai = ai_of(lion);

    lion->send_message("ApplyDamage", 10.0f); // what a gun sends
    lion->send_message("ApplyDamage", 10.0f); // a second hit
    EXPECT_EQ(CustomAI::totalkills, 1);
    EXPECT_TRUE(ai.isdied);
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.3f);
    EXPECT_FALSE(ai.animator->enabled());
    EXPECT_EQ(ai.rb->constraints, engine::RigidbodyConstraints::None);
    for (const auto& body : ai.bodies)
        EXPECT_FALSE(body->is_kinematic()) << body->game_object().path();

    const float z = lion->transform().position().z;
    game.step(3);
    EXPECT_LT(ai.rb->velocity().z, 0.0f) << "thrown back along -Z";
    EXPECT_GT(lion->transform().position().z, z - 1.0f) << "no longer charging at 10 m/s";

    game.run_for(2.0);
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.3f) << "nothing here restores the game's speed";
    EXPECT_EQ(Constants::EnemyCounter, 4) << "predators are not mission kills";
    EXPECT_EQ(CustomAI::totalkills, 1);
}

TEST(CustomAI, TheRiflesShotReachesThePredatorThroughItsLimbs)
{
    auto game = boot();
    auto lion = spawn_lion({0, 1, 40});
    game.step(2);
    // Without the body's own box the ray meets the spine, a ragdoll limb with no
    // taker of the damage message: the message climbs to the predator.
    lion->get_component<engine::Collider>()->set_enabled(false);
    game.step();
    auto* rifle = game.find("Player/Eye/Rack/Rifle")->get_component<engine::Gun>();
    ASSERT_TRUE(rifle->fire());
    ASSERT_TRUE(rifle->last_shot().hit);
    EXPECT_GT(rifle->last_shot().point.z, lion->transform().position().z - 0.7f) << "the spine, not the body's box";
    EXPECT_EQ(rifle->last_shot().target.get(), lion.get());
    EXPECT_TRUE(ai_of(lion).isdied);
    EXPECT_EQ(CustomAI::totalkills, 1);
}

TEST(CustomAI, WithoutAPlayerItChargesAndReportsTheMissingPlayerOnce)
{
    auto game = boot("Empty Plain");
    auto lion = spawn_lion({0, 1, 30});
    game.run_for(1.0);
    ASSERT_TRUE(lion);
    EXPECT_LT(lion->transform().position().z, 21.0f);
    EXPECT_FALSE(ai_of(lion).isbehind);
    EXPECT_EQ(game.error_count(), 1u);
    EXPECT_TRUE(game.logged_error("no object tagged \"Player\""));
}
