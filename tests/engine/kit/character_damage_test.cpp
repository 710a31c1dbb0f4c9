// The character-damage component: hit points, the death step run exactly once,
// the death event bound in content and in code, the ragdoll.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/kit/character_damage.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a game adds to the death: here it counts, then keeps the event.
class CountingDamage final : public engine::CharacterDamage {
public:
    int steps = 0;
    float hit_points_at_death = 0.0f;

protected:
    void death_step() override
    {
        ++steps;
        hit_points_at_death = hit_points;
        raise_on_die();
    }
};
ENGINE_REGISTER(CountingDamage, "Test.CountingDamage") { r.base<engine::CharacterDamage>(); }

// A listener bound to the death event in content.
class DeathListener final : public engine::Behaviour {
public:
    int deaths = 0;
    void OnDeath() { ++deaths; }
};
ENGINE_REGISTER(DeathListener, "Test.DeathListener") { r.method("OnDeath", &DeathListener::OnDeath); }

TEST(CharacterDamage, DeathStepRunsOnceOnTheHitThatEmptiesTheHitPoints)
{
    struct Case {
        float hit_points;
        std::vector<float> hits;
        int deaths;
        float at_death;
    };
    const Case cases[] = {
        {100.0f, {40.0f, 40.0f}, 0, 0.0f},                // still standing at 20
        {100.0f, {60.0f, 40.0f}, 1, 0.0f},                // exactly 0 dies
        {100.0f, {60.0f, 60.0f, 60.0f, 60.0f}, 1, -20.0f}, // hits in one frame after the fatal one
        {50.0f, {0.0f, -10.0f, 49.0f}, 0, 0.0f},          // no damage from non-positive amounts
        {0.0f, {10.0f}, 0, 0.0f},                         // never above 0: no death
    };
    for (const Case& c : cases) {
        auto game = test::Harness::boot();
        auto& stag = game.engine().create_object("Stag").add_component<CountingDamage>();
        stag.hit_points = c.hit_points;
        int events = 0;
        stag.onDie.add_listener([&] { ++events; });
        for (float h : c.hits)
            stag.apply_damage(h); // all in the same frame
        EXPECT_EQ(stag.steps, c.deaths) << c.hit_points;
        EXPECT_EQ(events, c.deaths);
        EXPECT_EQ(stag.is_dead(), c.deaths == 1);
        if (c.deaths) {
            EXPECT_FLOAT_EQ(stag.hit_points_at_death, c.at_death);
        }
    }
}

TEST(CharacterDamage, DamageMessageByNameAndEventBoundInContent)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/kit"});
    game.load_scene("Hunt");
    engine::GameObject* stag = game.find("Stag");
    ASSERT_NE(stag, nullptr);
    auto* listener = game.find("Spawner")->get_component<DeathListener>();
    EXPECT_EQ(stag->send_message("ApplyDamage", 30.0f), 1);
    EXPECT_EQ(listener->deaths, 0);
    stag->send_message("ApplyDamage", 30.0f);
    stag->send_message("ApplyDamage", 30.0f);
    EXPECT_EQ(listener->deaths, 1);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(CharacterDamage, DeathLetsTheRagdollFall)
{
    auto game = test::Harness::boot();
    auto& root = game.engine().create_object("Lion");
    auto& damage = root.add_component<engine::CharacterDamage>();
    auto& leg = game.engine().create_object("Leg", &root.transform()).add_component<engine::RigidBody>();
    leg.set_kinematic(true);
    damage.apply_damage(200.0f);
    EXPECT_FALSE(leg.is_kinematic());
}

TEST(CharacterDamage, SlowMotionIsUndoneOnlyWhenNobodyChangedTheScale)
{
    auto game = test::Harness::boot({.frame_time = 0.25});
    auto& a = game.engine().create_object("A").add_component<engine::CharacterDamage>();
    a.slow_motion_chance = 1.0f;
    a.apply_damage(500.0f);
    EXPECT_FLOAT_EQ(game.engine().time().scale(), 0.3f);
    game.run_for(1.5);
    EXPECT_FLOAT_EQ(game.engine().time().scale(), 1.0f);

    auto& b = game.engine().create_object("B").add_component<engine::CharacterDamage>();
    b.slow_motion_chance = 1.0f;
    b.apply_damage(500.0f);
    game.engine().time().set_scale(0.0f); // the completion menu stops the game
    game.run_for(1.5);
    EXPECT_FLOAT_EQ(game.engine().time().scale(), 0.0f);
}

} // namespace
