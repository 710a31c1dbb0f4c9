// The predator's bite zone: the attack on contact, the bite 1.5 s later unless the
// predator was shot, the predator gone 2 s after the contact, and what it ignores.
#include "animals/attach_ai.h"
#include "animals/custom_ai.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/media/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Hunt {
    test::Harness game;
    engine::Ref<engine::GameObject> lion;
    engine::Ref<AttachAI> zone;
    engine::Ref<engine::FirstPersonPlayer> player;
};

// A predator charging the player from 10 m away.
Hunt charge()
{
    auto game = test::Harness::boot({.content = "tests/fixtures/predator", .seed = 3});
    game.load_scene("Savanna");
    game.step();
    auto lion = engine::instantiate("Animals/Lion", {.position = glm::vec3{0, 1, 10}});
    game.step();
    engine::Ref<AttachAI> zone = lion->get_component_in_children<AttachAI>();
    engine::Ref<engine::FirstPersonPlayer> player = game.find("Player")->get_component<engine::FirstPersonPlayer>();
    return {std::move(game), lion, zone, player};
}

// Steps until the player has entered the bite zone; false when it never does.
bool run_to_contact(Hunt& hunt)
{
    for (int frame = 0; frame < 120 && !hunt.zone->collider; ++frame)
        hunt.game.step();
    return static_cast<bool>(hunt.zone->collider);
}

} // namespace

TEST(AttachAI, ContactAttacksBitesOnceAndThePredatorGoesTwoSecondsLater)
{
    Hunt hunt = charge();
    ASSERT_TRUE(run_to_contact(hunt));
    EXPECT_EQ(&hunt.zone->collider->game_object(), hunt.game.find("Player"));
    hunt.game.step();
    EXPECT_TRUE(hunt.zone->customAI->animator->current_state().is_name("Attack"));

    hunt.game.run_for(1.4);
    EXPECT_FLOAT_EQ(hunt.player->hit_points, 100.0f) << "not yet";
    hunt.game.run_for(0.2);
    EXPECT_FLOAT_EQ(hunt.player->hit_points, 85.0f);
    EXPECT_EQ(hunt.player->last_attacker(), &hunt.zone->transform());
    EXPECT_FALSE(hunt.lion->get_component<engine::Collider>()->enabled()) << "the predator's own collider is off";
    ASSERT_TRUE(hunt.lion);
    hunt.game.run_for(0.5);
    EXPECT_FALSE(hunt.lion) << "gone 2 s after the contact";
    EXPECT_FLOAT_EQ(hunt.player->hit_points, 85.0f);
    EXPECT_EQ(hunt.game.error_count(), 0u);
}

TEST(AttachAI, AShotBeforeTheBiteFallsDueStopsIt)
{
    struct Case {
        double shot_after;
        float hit_points;
    };
    for (const Case c : {Case{1.4, 100.0f}, Case{1.6, 85.0f}}) {
        SCOPED_TRACE(c.shot_after);
        Hunt hunt = charge();
        ASSERT_TRUE(run_to_contact(hunt));
        hunt.game.run_for(c.shot_after);
        hunt.lion->send_message("ApplyDamage", 10.0f);
        hunt.game.run_for(1.0); // game time runs at 0.3 now
        EXPECT_FLOAT_EQ(hunt.player->hit_points, c.hit_points);
    }
}

TEST(AttachAI, EveryNewEntryBeforeThePredatorGoesBitesAgain)
{
    Hunt hunt = charge();
    ASSERT_TRUE(run_to_contact(hunt));
    auto& player = hunt.game.find("Player")->transform();
    // The player steps out of the zone and back into it 0.3 s after the first contact,
    // early enough for the second bite (1.5 s after it) to come before the predator
    // goes (2 s after the first contact).
    hunt.game.run_for(0.1);
    player.set_position({40, 1, 0});
    hunt.game.run_for(0.2);
    hunt.zone->collider = nullptr;
    player.set_position(hunt.zone->transform().position());
    hunt.game.step(2);
    ASSERT_TRUE(hunt.zone->collider) << "entered again";
    hunt.game.run_for(2.0);
    EXPECT_FLOAT_EQ(hunt.player->hit_points, 70.0f) << "two bites of 15";
    EXPECT_FALSE(hunt.lion) << "destroyed 2 s after the first contact";
}

TEST(AttachAI, IgnoresAnythingThatIsNotThePlayer)
{
    Hunt hunt = charge();
    auto& rock = hunt.game.engine().create_object("Rock");
    rock.add_component<engine::SphereCollider>().radius = 0.3f;
    rock.add_component<engine::RigidBody>().kinematic = true;
    rock.transform().set_position(hunt.zone->transform().position());
    hunt.game.step(3);
    EXPECT_FALSE(hunt.zone->collider);
    EXPECT_TRUE(hunt.zone->customAI->animator->current_state().is_name("Run"));
    EXPECT_EQ(hunt.game.error_count(), 0u);
}

TEST(AttachAI, ContentErrorsAreReportedAndNothingBites)
{
    // A "Player" without the kit's player component.
    {
        Hunt hunt = charge();
        auto* imposter = hunt.game.find("Player");
        imposter->get_component<engine::FirstPersonPlayer>()->set_enabled(false);
        hunt.game.engine().destroy(*imposter->get_component<engine::FirstPersonPlayer>());
        ASSERT_TRUE(run_to_contact(hunt));
        hunt.game.run_for(1.6);
        EXPECT_TRUE(hunt.game.logged_error("has no first-person player to bite"));
        EXPECT_TRUE(hunt.lion->get_component<engine::Collider>()->enabled());
    }
    // A bite zone whose predator is not set.
    {
        Hunt hunt = charge();
        hunt.zone->customAI = nullptr;
        for (int frame = 0; frame < 90; ++frame)
            hunt.game.step();
        EXPECT_TRUE(hunt.game.logged_error("the bite zone has no predator"));
        EXPECT_FALSE(hunt.zone->collider);
        EXPECT_FLOAT_EQ(hunt.player->hit_points, 100.0f);
    }
}
