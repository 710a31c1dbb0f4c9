// The small course props: falling tiles, the endless road's patches and the debug
// run switch.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "player/vehicle/chotascript.h"
#include "player/vehicle/endlessmove.h"
#include "player/vehicle/tilefall.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

TEST(FallingTile, DropsOnAnyCollisionButTheParking)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    game.load_scene("Course");
    game.step();
    auto* tile = engine::find_first<SniperMode::tilefall>();
    auto* body = tile->get_component<engine::RigidBody>();
    auto* parking = game.find("Parking")->get_component<engine::Collider>();
    // The handler is called directly, so no physics contact is needed. The parking has to come
    // first, because the road collision below frees the body and a tile left alone could no longer
    // be told apart.
    tile->on_collision_enter(engine::Collision{.collider = parking});
    EXPECT_TRUE(game.logged("coll"));
    EXPECT_FALSE(game.logged("coll11"));
    EXPECT_TRUE(body->is_kinematic());

    tile->on_collision_enter(engine::Collision{.collider = game.find("Road")->get_component<engine::Collider>()});
    // The second message marks the branch that lets the tile go; the first one is logged for the
    // parking as well.
    EXPECT_TRUE(game.logged("coll11"));
    EXPECT_FALSE(body->is_kinematic());
}

TEST(EndlessRoad, MovesForwardAndLeapfrogsItsPatches)
{
    auto game = test::Harness::boot({.seed = 3});
    auto& road = engine::create_object("Road");
    // Turned this way, a road that moved along world Z instead of its own forward would fail both
    // position checks below.
    road.transform().set_euler_angles({0.0f, 90.0f, 0.0f}); // forward is world +X
    auto& patch1 = engine::create_object("Patch1");
    auto& patch2 = engine::create_object("Patch2");
    patch2.transform().set_position({0.0f, 0.0f, 50.0f});
    auto& move = road.add_component<SniperMode::endlessmove>();
    move.speed = 6;
    move.patch1 = &patch1;
    move.patch2 = &patch2;
    game.run_for(1.0);
    EXPECT_NEAR(road.transform().position().x, 6.0f, 0.15f);
    EXPECT_NEAR(road.transform().position().z, 0.0f, 1e-4f);

    // Makes a tagged object with a box collider to hand straight to the trigger handler, so the
    // tag alone decides what happens.
    auto trigger = [&](const char* tag) -> engine::Collider& {
        auto& object = engine::create_object(tag);
        object.set_tag(tag);
        return object.add_component<engine::BoxCollider>();
    };
    move.on_trigger_enter(trigger("trigger1"));
    // Each patch is moved 135 on from its own place, not to a fixed spot: patch1 goes from 0 to
    // 135 here, and patch2 from 50 to 185 below.
    EXPECT_FLOAT_EQ(patch1.transform().position().z, 135.0f);
    EXPECT_FLOAT_EQ(patch2.transform().position().z, 50.0f);
    move.on_trigger_enter(trigger("trigger2"));
    // A collider with another tag must move neither patch, which is why both are checked again
    // after it.
    move.on_trigger_enter(trigger("Untagged"));
    EXPECT_FLOAT_EQ(patch1.transform().position().z, 135.0f);
    EXPECT_FLOAT_EQ(patch2.transform().position().z, 185.0f);

    move.patch1 = nullptr; // a missing patch is skipped
    move.on_trigger_enter(trigger("trigger1"));
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(RunSwitch, ClearedAtStartAndInvertedByItsButton)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    // The flag is static and so exists before the scene does. Setting it to true first makes the
    // false after loading proof that the start clears it.
    SniperMode::chotascript::run = true;
    game.load_scene("Course");
    game.step();
    EXPECT_FALSE(SniperMode::chotascript::run);
    EXPECT_TRUE(game.logged("runnnnnFalse"));
    auto* runner = engine::find_first<SniperMode::chotascript>();
    runner->btndonwn();
    // The press changes the flag, and a frame is run before looking for its new value in the log.
    game.step();
    EXPECT_TRUE(game.logged("runnnnnTrue"));
    // The SniperMode flag is true at this point, so a shared variable would show up as true here.
    EXPECT_FALSE(chotascript::run) << "each twin has its own switch";
    runner->btndonwn();
    EXPECT_FALSE(SniperMode::chotascript::run);
}
