// The first-person player: damage and the death routine, regeneration, movement
// and looking with the touch-input axes, the pause input.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/touch_input.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::FirstPersonPlayer;

// The game's extension: the kit's effects, then a frame later its own step.
class MissionPlayer final : public FirstPersonPlayer {
public:
    // Counts the routines started; finished counts those that got past the wait, so the two differ
    // until another frame has run.
    int routines = 0;
    int finished = 0;
    int frames = 0;

protected:
    // A coroutine: the part before the wait runs inside the apply_damage call that kills, which is
    // why tests can read routines with no frame in between. The rest needs a later frame.
    engine::Routine death_routine() override
    {
        ++routines;
        play_death_effects();
        co_await engine::next_frame();
        ++finished;
    }
    void on_player_frame() override { ++frames; }
};
ENGINE_REGISTER(MissionPlayer, "Test.MissionPlayer") { r.base<FirstPersonPlayer>(); }

// Frames last 0.1 s, so ten steps make one second. The harness is declared first because the rig
// and the player are references into its engine.
class PlayerTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.1});
    engine::GameObject& rig = game.engine().create_object("Player");
    MissionPlayer& player = rig.add_component<MissionPlayer>();
};

// The limit is 1, not 0: 15.5 - 15 leaves 0.5 and kills, while 16 - 15 leaves exactly 1 and does
// not. A bite of 0 at 1 hit point is harmless too.
TEST_F(PlayerTest, DeathRoutineRunsOnceWhenHitPointsFallBelowOne)
{
    struct Case {
        float hit_points;
        float bite;
        bool dies;
    };
    for (Case c : {Case{15.0f, 15.0f, true}, Case{16.0f, 15.0f, false}, Case{15.5f, 15.0f, true}, Case{1.0f, 0.0f, false}}) {
        // Each case gets its own engine, so a death in one row can't carry over into the next.
        auto g = test::Harness::boot();
        auto& p = g.engine().create_object("Player").add_component<MissionPlayer>();
        p.hit_points = c.hit_points;
        p.apply_damage(c.bite, nullptr, true);
        EXPECT_EQ(p.routines, c.dies ? 1 : 0) << c.hit_points << " - " << c.bite;
        EXPECT_EQ(p.is_dead(), c.dies);
    }

    int events = 0;
    player.onDeath.add_listener([&] { ++events; });
    auto& lion = game.engine().create_object("Bite zone").transform();
    player.hit_points = 15.0f;
    player.apply_damage(15.0f, &lion, true);
    // The first bite leaves 0 and starts the routine. The second still takes its 15, hence -15 at
    // the end, but must start no second routine and raise no second event.
    player.apply_damage(15.0f, &lion, true); // already below 1
    // Frames are needed here: the routine is waiting at its co_await, and finished stays 0 until
    // it resumes.
    game.step(2);
    EXPECT_EQ(player.routines, 1);
    EXPECT_EQ(player.finished, 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(player.last_attacker(), &lion);
    EXPECT_FLOAT_EQ(player.hit_points, -15.0f);
}

// Traced through: 100 + 50 = 150, above the starting value; 150 - 200 = -50 is the first death;
// -50 + 80 = 30 is alive again; 30 - 40 = -10 is the second death. Being dead thus follows the hit
// points and is not a flag that sticks.
TEST_F(PlayerTest, AddedHitPointsHaveNoCapAndAPlayerRaisedAgainCanDieAgain)
{
    player.add_hit_points(50.0f);
    EXPECT_FLOAT_EQ(player.hit_points, 150.0f);
    player.apply_damage(200.0f, nullptr, false); // -50
    player.add_hit_points(80.0f);
    EXPECT_FALSE(player.is_dead());
    player.apply_damage(40.0f, nullptr, true);
    EXPECT_EQ(player.routines, 2);
}

// The hit leaves 80. Nothing comes back during the 1 s delay, then 2 s at 2 points a second give
// 84. The tolerance of 0.25 covers one frame's worth, 0.2 points, either way.
TEST_F(PlayerTest, RegeneratesAfterTheDelayUpToTheMaximumByGameTime)
{
    player.hit_points = 90.0f;
    player.regeneration_rate = 2.0f;
    player.regeneration_delay = 1.0f;
    player.apply_damage(10.0f, nullptr, false); // 80
    game.run_for(1.0);
    EXPECT_NEAR(player.hit_points, 80.0f, 0.25f);
    game.run_for(2.0);
    EXPECT_NEAR(player.hit_points, 84.0f, 0.25f);
    game.engine().time().set_scale(0.0f);
    // With the game clock stopped the value must not move at all, so it is compared with this copy
    // and not with a rounded 84.
    const float frozen = player.hit_points;
    game.run_for(2.0);
    EXPECT_FLOAT_EQ(player.hit_points, frozen);
    game.engine().time().set_scale(1.0f);
    // 20 s would add 40 points to about 84; regeneration stops at the maximum of 100, unlike
    // add_hit_points, which has no cap.
    game.run_for(20.0);
    EXPECT_FLOAT_EQ(player.hit_points, 100.0f);

    player.apply_damage(150.0f, nullptr, true);
    game.run_for(20.0);
    EXPECT_TRUE(player.is_dead()) << "the dead do not regenerate";
}

// Turning is split between two objects: the sideways look turns the rig, and with it the walking
// direction, while the up and down look tilts just the eye. That is why the checks read forward()
// from different transforms.
TEST_F(PlayerTest, MovesAndLooksWithTheTouchInputAxes)
{
    auto& eye = game.engine().create_object("Eye", &rig.transform());
    eye.add_component<engine::Camera>();
    player.walk_speed = 2.0f;
    player.look_sensitivity = 1.0f;
    game.step(); // first frame: finds the camera as its view
    const glm::vec3 start = rig.transform().position();
    engine::TouchInput::set_axis("Vertical", 1.0f);
    game.step(10);
    // Ten frames of 0.1 s at 2 m/s make 2 m.
    EXPECT_NEAR(rig.transform().position().z - start.z, 2.0f, 1e-3f);
    EXPECT_EQ(player.frames, 11) << "the game's own step runs with the kit's";
    engine::TouchInput::set_axis("Vertical", 0.0f);
    engine::TouchInput::set_axis("Mouse X", 90.0f);
    game.step();
    // The axis keeps its value until set again, so it goes back to 0 before the next frame;
    // otherwise the rig would turn another 90 degrees. One frame at 90 with a sensitivity of 1
    // turns +Z to +X.
    engine::TouchInput::set_axis("Mouse X", 0.0f);
    EXPECT_NEAR(rig.transform().forward().x, 1.0f, 1e-3f);
    engine::TouchInput::set_axis("Mouse Y", 500.0f);
    game.step();
    // Looking up, clamped at 80 degrees.
    EXPECT_NEAR(eye.transform().forward().y, std::sin(glm::radians(80.0f)), 1e-3f);
}

TEST_F(PlayerTest, KeepsItsFeetOnTheGroundOverSlopesAndLowStepsButNotWalls)
{
    // A slope rising 1 m per 4 m along +Z from z = 0, a 0.3 m step at z = 10..12 and
    // a 3 m wall at z = 14..15; the player walks +Z at 1 m/s.
    auto& land = game.engine().create_object("Land");
    auto& slope = land.add_component<engine::TerrainCollider>();
    slope.columns = 2;
    slope.rows = 2;
    slope.spacing = 40.0f;
    slope.center = {-20.0f, 0.0f, 0.0f};
    // Two rows of two heights, 40 m apart: 0 along z = 0 and 10 along z = 40, so the ground at z
    // is z / 4 high. The centre puts the terrain's x range at -20 to 20, with the player in the
    // middle.
    slope.heights = {0.0f, 0.0f, 10.0f, 10.0f};
    auto box = [&](const char* name, glm::vec3 at, glm::vec3 size) {
        auto& o = game.engine().create_object(name);
        o.transform().set_position(at);
        o.add_component<engine::BoxCollider>().size = size;
    };
    // Boxes are placed by their centre, so the top is 2.85 + 0.4 / 2 = 3.05.
    box("Step", {0.0f, 2.85f, 11.0f}, {4.0f, 0.4f, 2.0f}); // top at 3.05
    // The wall's foot is at 3.5, the height of the slope at z = 14, and its top at 6.5. Ground
    // taken from the wall would lift the player to 6.5 instead of the slope's 3.625.
    box("Wall", {0.0f, 3.5f + 1.5f, 14.5f}, {4.0f, 3.0f, 1.0f});

    rig.transform().set_position({0.0f, 3.0f, 1.0f}); // 2.75 m above the ground
    player.keep_on_ground = true;
    player.walk_speed = 1.0f;
    game.step();
    EXPECT_NEAR(rig.transform().position().y, 0.25f, 1e-3f) << "put on the ground at the start";

    struct Case {
        float z, y;
        const char* where;
    };
    engine::TouchInput::set_axis("Vertical", 1.0f);
    for (Case c : {Case{8.0f, 2.0f, "up the slope"}, Case{11.0f, 3.05f, "on the step"},
                   Case{14.5f, 3.625f, "through the wall, on the slope"}}) {
        SCOPED_TRACE(c.where);
        // Walks on until the case's z is reached, so the cases must be in rising z, and the loop
        // ends only if the player keeps moving. A frame covers 0.1 m and may overshoot by that
        // much, 0.025 m in height, which the 0.05 tolerance allows.
        while (rig.transform().position().z < c.z)
            game.step();
        EXPECT_NEAR(rig.transform().position().y, c.y, 0.05f);
    }

    // Past the terrain's edge there is nothing to stand on: the player keeps its level.
    rig.transform().set_position({0.0f, 5.0f, 45.0f});
    // The walking axis is still held, so the player moves on from z = 45, past the terrain's last
    // row at 40, without dropping.
    game.step(3);
    EXPECT_NEAR(rig.transform().position().y, 5.0f, 1e-3f);
    engine::TouchInput::set_axis("Vertical", 0.0f);
}

// The tap is seen at once, before a frame has run, and is gone after one step, so the pause input
// must be read in the same frame.
TEST_F(PlayerTest, PauseInputGoesDownForOneFrame)
{
    game.step();
    engine::TouchInput::tap_button("Pause");
    EXPECT_TRUE(player.pause_pressed());
    game.step();
    EXPECT_FALSE(player.pause_pressed());
}

} // namespace
