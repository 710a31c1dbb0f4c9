// Riding the vehicle with the movement axes: throttle, brake and reverse, steering
// that bites with speed, following the ground, a fall that crashes the ride, and the
// endless road's sideways control.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/touch_input.h"
#include "mission/gameover.h"
#include "player/vehicle/bike_drive.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Boots the vehicle fixture and loads its "Drive" scene. The scene gets one frame before the
// BikeDrive is looked up, and the tests use that pointer without a null check.
struct Drive {
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    BikeDrive* drive = nullptr;

    Drive()
    {
        game.load_scene("Drive");
        game.step();
        drive = engine::find_first<BikeDrive>();
    }
    ~Drive()
    {
        // The axes are set through static calls, not on this fixture, so both are zeroed here to
        // keep a held throttle or steer from outlasting it.
        engine::TouchInput::set_axis("Vertical", 0.0f);
        engine::TouchInput::set_axis("Horizontal", 0.0f);
    }

    engine::Transform& rider() { return drive->transform(); }
    // Both axes are written on each call, so leaving out the steer also lets go of the handlebar:
    // hold(1.0f) after hold(1.0f, 1.0f) rides straight on.
    void hold(float throttle, float steer = 0.0f)
    {
        engine::TouchInput::set_axis("Vertical", throttle);
        engine::TouchInput::set_axis("Horizontal", steer);
    }
    // Heading of the rider, degrees.
    float heading()
    {
        glm::vec3 f = rider().forward();
        // With x first and z second, 0 degrees is world +Z and positive angles turn towards +X; a
        // forward of (1, 0, 0) gives 90.
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

} // namespace

TEST(BikeDrive, ThrottleBrakeAndReverse)
{
    Drive d;
    d.hold(1.0f);
    d.game.run_for(1.0);
    EXPECT_NEAR(d.drive->speed(), 5.0f, 0.2f) << "5 units/s² at full throttle";
    EXPECT_TRUE(Constants::accel);
    EXPECT_NEAR(Constants::bikespeed, d.drive->speed(), 1e-4f);
    // Three seconds at 5 units/s² would give 15, so reading exactly 10 proves the cap. The
    // distance is about 10 units while speeding up and 10 more at top speed, well past the 15
    // asked for.
    d.game.run_for(2.0);
    EXPECT_FLOAT_EQ(d.drive->speed(), 10.0f) << "held at the top speed";
    EXPECT_GT(d.rider().position().z, 15.0f);
    EXPECT_NEAR(d.rider().position().x, 0.0f, 1e-3f);

    d.hold(0.0f);
    d.game.run_for(1.0);
    EXPECT_NEAR(d.drive->speed(), 8.0f, 0.2f) << "coasting loses 2 units/s²";
    EXPECT_FALSE(Constants::accel);

    d.hold(-1.0f);
    // Losing 8 units/s in 0.4 s takes a brake of about 20 units/s². The tolerance also limits how
    // far the bike may already have slipped into reverse.
    d.game.run_for(0.4);
    EXPECT_NEAR(d.drive->speed(), 0.0f, 0.2f) << "the brake stops it within 0.4 s";
    d.game.run_for(1.5);
    EXPECT_FLOAT_EQ(d.drive->speed(), -3.0f) << "reversing is slow";
    // The shared speed is a magnitude: -3 on the drive is published as 3.
    EXPECT_FLOAT_EQ(Constants::bikespeed, 3.0f);
}

TEST(BikeDrive, SteeringBitesWithSpeedAndTurnsBackWhenReversing)
{
    Drive standing;
    standing.hold(0.0f, 1.0f);
    standing.game.run_for(1.0);
    EXPECT_NEAR(standing.heading(), 0.0f, 1e-3f) << "no turning on the spot";

    Drive riding;
    riding.hold(1.0f);
    riding.game.run_for(2.0);
    riding.hold(1.0f, 1.0f);
    // Two seconds of throttle have already brought the bike to top speed, so half a second at 90
    // degrees/s gives 45.
    riding.game.run_for(0.5);
    EXPECT_NEAR(riding.heading(), 45.0f, 2.0f) << "90 degrees/s at full steer above the full-steer speed";
    EXPECT_GT(riding.rider().position().x, 0.0f) << "it rides where it points";

    // The steer is released while braking, so the heading taken below is a steady baseline and the
    // later change comes from the reverse steering alone.
    riding.hold(-1.0f);
    riding.game.run_for(2.0); // braked and backing up
    ASSERT_LT(riding.drive->speed(), 0.0f);
    const float before = riding.heading();
    riding.hold(-1.0f, 1.0f);
    riding.game.run_for(0.2);
    EXPECT_LT(riding.heading(), before) << "the same steer turns the other way backwards";
}

TEST(BikeDrive, FollowsTheGroundUpARamp)
{
    Drive d;
    const float level = d.rider().position().y;
    // Starting at 70, 2.5 s of full throttle covers about 15 units on the flat (10 speeding up, 5
    // at top speed), which leaves room to pass 78 even if the ramp costs some distance.
    d.rider().set_position({0.0f, level, 70.0f});
    d.hold(1.0f);
    d.game.run_for(2.5);
    EXPECT_GT(d.rider().position().z, 78.0f);
    EXPECT_GT(d.rider().position().y, level + 0.5f) << "the wheels found the ramp and lifted the rider";
    EXPECT_FALSE(d.drive->fell());
}

TEST(BikeDrive, RidingOffTheRoadIsAFallThatCrashes)
{
    Drive d;
    d.rider().set_position({0.0f, d.rider().position().y, 95.0f}); // 5 units before the road ends
    d.hold(1.0f);
    bool fell = false;
    // At 5 units/s² the 5 units to the edge take about 1.4 s, so 300 frames (5 s) leave ample time
    // to drop, and the bound ends the loop if no fall is ever reported.
    for (int frame = 0; frame < 300 && !fell; ++frame) {
        d.game.step();
        fell = d.drive->fell();
    }
    ASSERT_TRUE(fell);
    EXPECT_LT(d.rider().position().y, -4.0f);
    EXPECT_TRUE(Constants::hurdle);
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.3f) << "the crash's slow motion";
    const float speed = d.drive->speed();
    // The throttle is still held at full, so a falling speed shows that the input is ignored. With
    // time at 0.3, this half second is 0.15 s of game time.
    d.game.run_for(0.5);
    EXPECT_LT(d.drive->speed(), speed) << "the controls are dead after a crash";
    d.game.run_for(1.5);
    EXPECT_EQ(engine::find_all<SniperMode::LevelFailMenu>().size(), 1u);
}

TEST(BikeDrive, OnTheEndlessRoadTheControlsOnlyMoveAcross)
{
    Drive d;
    auto& carrier = d.game.find("Carrier")->transform();
    d.rider().set_parent(&carrier, engine::ParentMode::KeepLocal);
    // With a zero local position, the local x read later is the sideways offset itself and the
    // local z is any movement along the road.
    d.rider().set_local_position({0.0f, 0.0f, 0.0f});
    d.drive->ride_along(9.0f);
    // Full throttle and full left together: x must stop exactly at -3.5, while the throttle may
    // change the accel flag but not the local z.
    d.hold(1.0f, -1.0f);
    d.game.run_for(1.0);
    EXPECT_FLOAT_EQ(d.rider().local_position().x, -3.5f) << "kept within the lane half width";
    EXPECT_NEAR(d.rider().local_position().z, 0.0f, 1e-4f) << "the throttle does not move it along";
    EXPECT_NEAR(d.rider().position().z, 9.0f, 0.3f) << "the carrier does";
    EXPECT_FLOAT_EQ(Constants::bikespeed, 9.0f);
    EXPECT_TRUE(Constants::accel);
}
