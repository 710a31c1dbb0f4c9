// Every kill tells its listeners what happened: the kind, the gun, the shot's
// start, impact and flight, and where it was hit.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "mission/animal_info.h"
#include "mission/hunted_character.h"
#include "mission/kill_facts.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An eye at height 1.5 carries a rack with one gun, and a listener copies what KillFeed publishes
// into a vector. The tests put a fresh animal straight ahead of the eye, kill it through the rack
// or by damage applied directly, and then read the vector. A kill is recorded before the next
// step, so no frame has to pass between the shot and the checks.
class KillFactsTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.1});
    // Declaration order matters from here on: the rack is parented to the eye and the gun to the
    // rack, so each must exist before the next member's initialiser runs.
    engine::GameObject& eye = game.engine().create_object("Eye");
    engine::WeaponRack& rack = game.engine().create_object("Rack", &eye.transform()).add_component<engine::WeaponRack>();
    engine::Gun& gun = game.engine().create_object("Scout", &rack.transform()).add_component<engine::Gun>();
    engine::GameObject& listener_owner = game.engine().create_object("Trophies");
    std::vector<KillFacts> kills;

    void SetUp() override
    {
        eye.set_tag("MainCamera");
        eye.add_component<engine::Camera>();
        eye.transform().set_position({0.0f, 1.5f, 0.0f});
        gun.owned = true;
        // With no interval between shots, a second shot can follow in the same frame, which the
        // test of the dead animal needs.
        gun.fire_interval = 0.0f;
        // Equal to the animals' hit points, so one plain body shot is enough to kill.
        gun.damage = 100.0f;
        Constants::currentlevel = 3;
        Constants::EnemyCounter = 5;
        KillFeed::listen(listener_owner, [this](const KillFacts& k) { kills.push_back(k); });
        game.step();
    }

    HuntedCharacter& animal_at(float z, bool with_kind)
    {
        auto& o = game.engine().create_object("Stag 7");
        o.transform().set_position({0.0f, 1.5f, z});
        // Centred on the animal and 2 deep, the box puts its near face 1 in front of z: an animal
        // at 40 is hit at 39.
        o.add_component<engine::BoxCollider>().size = glm::vec3(1.0f, 2.0f, 2.0f);
        if (with_kind)
            o.add_component<AnimalInfo>().Kind = SniperMode::Animals::LION;
        auto& h = o.add_component<HuntedCharacter>();
        h.hit_points = 100.0f;
        return h;
    }
};

TEST_F(KillFactsTest, AKillByAGunPublishesTheShotOnce)
{
    HuntedCharacter& stag = animal_at(40.0f, true);
    ASSERT_TRUE(rack.fire());
    ASSERT_TRUE(stag.is_dead());
    ASSERT_EQ(kills.size(), 1u);
    // The size must be asserted first, because indexing an empty vector is undefined.
    const KillFacts& k = kills[0];
    EXPECT_EQ(k.animal, "LION");
    EXPECT_EQ(k.zone, "body");
    EXPECT_FALSE(k.vital);
    EXPECT_EQ(k.weapon, "Scout");
    EXPECT_EQ(k.level, 3);
    EXPECT_NEAR(k.distance, 39.0f, 1e-3f);
    EXPECT_NEAR(k.start.z, 0.0f, 1e-4f);
    EXPECT_NEAR(k.impact.z, 39.0f, 1e-3f);
    // The flight takes no time here, so the path is just the start and the impact.
    ASSERT_EQ(k.path.size(), 2u);
    EXPECT_EQ(k.path.front(), k.start);
    EXPECT_EQ(k.path.back(), k.impact);
    EXPECT_FLOAT_EQ(k.time_of_flight, 0.0f);
    EXPECT_EQ(k.animal_object.get(), &stag.game_object());

    ASSERT_TRUE(rack.fire()) << "a second shot at the body";
    EXPECT_EQ(kills.size(), 1u) << "a dead animal is not killed again";
    EXPECT_EQ(engine::Gun::shot_being_delivered(), nullptr) << "the shot is published only while it is delivered";
}

TEST_F(KillFactsTest, AKillWithoutAGunOrAKindStillPublishes)
{
    HuntedCharacter& stag = animal_at(10.0f, false);
    stag.apply_damage(500.0f);
    ASSERT_EQ(kills.size(), 1u);
    // Without a kind, the object's own name stands in for it.
    EXPECT_EQ(kills[0].animal, "Stag 7");
    EXPECT_TRUE(kills[0].weapon.empty());
    EXPECT_EQ(kills[0].path.size(), 2u);
}

TEST_F(KillFactsTest, ListenersGoWithTheirOwnersAndAFailingOneDoesNotStopTheOthers)
{
    auto& failing = game.engine().create_object("Broken");
    KillFeed::listen(failing, [](const KillFacts&) { throw std::runtime_error("no table"); });
    int late = 0;
    auto& gone = game.engine().create_object("Gone");
    KillFeed::listen(gone, [&](const KillFacts&) { ++late; });
    // The step that follows lets the destruction take effect before the kill is published.
    engine::destroy(gone);
    game.step();
    game.expect_error("no table");
    animal_at(10.0f, true).apply_damage(500.0f);
    EXPECT_EQ(kills.size(), 1u);
    EXPECT_EQ(late, 0) << "a destroyed owner's listener is dropped";
    EXPECT_TRUE(game.logged_error("kill listener"));
    // Forgetting drops the recorder while its owner still exists, so the next kill leaves the
    // count at 1.
    KillFeed::forget(listener_owner);
    animal_at(12.0f, true).apply_damage(500.0f);
    EXPECT_EQ(kills.size(), 1u);
}

} // namespace
