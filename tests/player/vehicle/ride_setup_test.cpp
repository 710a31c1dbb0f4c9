// The start of a ride: the play mode handed over picks a course or the endless road,
// the vehicle is created through the ride's start event and put on the ride.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "mission/game_manager.h"
#include "player/vehicle/bike_drive.h"
#include "player/vehicle/playercontrol.h"
#include "player/vehicle/ride_setup.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Starts a ride the way a menu would, with mode and level stored before the scene loads. The 0.3 s
// afterwards give the start event time to create the vehicle, so a single frame would not be a
// fair replacement.
test::Harness ride(GamePlayMode mode, int level)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    Constants::CurrentSelectedMode = mode;
    Constants::currentlevel = level;
    game.load_scene("Ride");
    game.run_for(0.3);
    return game;
}

// Finds the vehicle by its tag, so it works for whichever bike was created; the result is null
// until one exists.
engine::GameObject* the_vehicle() { return engine::find_with_tag("Player"); }

} // namespace

TEST(RideSetup, ACourseModePutsTheVehicleAtTheChosenCoursesStart)
{
    // Three different modes lead to the same course ride, and all three end up as Story because
    // the course controller writes that value when it runs.
    for (GamePlayMode mode : {GamePlayMode::Story, GamePlayMode::FreeHunting, GamePlayMode::ContractKilling}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto game = ride(mode, 2);
        EXPECT_FALSE(engine::find_first<RideSetup>()->endless());
        EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::Story) << "the course controller ran";
        ASSERT_NE(game.find("Courses/Level02(Clone)"), nullptr) << "the controller switched course 2 on";
        EXPECT_EQ(game.find("EndlessRoad"), nullptr);
        ASSERT_NE(the_vehicle(), nullptr) << "InstantiateBike made bike1 through the start event";
        EXPECT_EQ(the_vehicle()->name(), "bike1");
        const auto& start = game.find("Courses/Level02(Clone)/Start")->transform();
        EXPECT_NEAR(glm::distance(the_vehicle()->transform().position(), start.position()), 0.0f, 1e-4f);
        // The position alone would not show a wrong turn. A dot product of 1 between the two
        // forward directions means the vehicle also took over the heading of the start.
        EXPECT_NEAR(glm::dot(the_vehicle()->transform().forward(), start.forward()), 1.0f, 1e-4f);
        EXPECT_EQ(the_vehicle()->get_component<SniperMode::playercontrol>()->totalcheckpoint, 0);
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(RideSetup, TheEndlessModesRideTheRoadWithoutACourse)
{
    struct Case {
        GamePlayMode mode;
        bool zombies;
    };
    // Both modes use the endless road; the zombies are present in the second alone.
    for (Case c : {Case{GamePlayMode::EndlessRunning, false}, Case{GamePlayMode::Zombie, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto game = ride(c.mode, 1);
        EXPECT_TRUE(engine::find_first<RideSetup>()->endless());
        EXPECT_EQ(game.find("CourseManager"), nullptr) << "the course controller never started";
        // The opposite of the course rides: with the controller kept from starting, the chosen
        // mode has to survive, and the two endless modes can still be told apart.
        EXPECT_EQ(Constants::CurrentSelectedMode, c.mode) << "so the mode is not overwritten";
        EXPECT_TRUE(engine::find_all_with_tag("checkpoint").empty()) << "no course is on";
        auto* runner = game.find("EndlessRoad/Runner");
        ASSERT_NE(runner, nullptr);
        EXPECT_EQ(game.find("EndlessRoad/Zombies") != nullptr, c.zombies);
        ASSERT_NE(the_vehicle(), nullptr);
        // Being a child of the runner is what moves the vehicle along the road, so it must sit
        // exactly at the runner's position.
        EXPECT_EQ(the_vehicle()->transform().parent(), &runner->transform()) << "the runner carries the vehicle";
        EXPECT_NEAR(glm::distance(the_vehicle()->transform().position(), runner->transform().position()), 0.0f, 1e-4f);
        // The road has already been moving during the 0.3 s of setup, so the distance is measured
        // from here: 12 units in one second.
        const float z = the_vehicle()->transform().position().z;
        game.run_for(1.0);
        EXPECT_NEAR(the_vehicle()->transform().position().z - z, 12.0f, 0.5f) << "at the runner's speed";
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(RideSetup, ACourseWithoutAStartIsReportedAndTheVehicleStaysPut)
{
    // Course 3 exists but has no start to copy from. That must be logged, and the vehicle must
    // still be created, staying at the origin.
    auto game = ride(GamePlayMode::Story, 3);
    EXPECT_TRUE(game.logged_error("course 3 has no \"Start\""));
    ASSERT_NE(the_vehicle(), nullptr);
    EXPECT_NEAR(glm::length(the_vehicle()->transform().position()), 0.0f, 1e-4f) << "where the template put it";
}

TEST(RideSetup, TheCheckpointCountShowsOnlyInCheckpointPlay)
{
    struct Case {
        int mode;
        GamePlayMode play;
        bool shown;
    };
    // The count needs both the stored mode 2 and a course ride. The last row has the right stored
    // mode but rides the endless road, so it stays hidden there.
    for (Case c : {Case{2, GamePlayMode::Story, true}, Case{1, GamePlayMode::Story, false},
                   Case{0, GamePlayMode::Story, false}, Case{2, GamePlayMode::EndlessRunning, false}}) {
        SCOPED_TRACE(testing::Message() << "Mode " << c.mode << " play " << static_cast<int>(c.play));
        // The setup of ride() is written out here because the stored mode has to be set after the
        // boot and before the scene loads.
        auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
        engine::Prefs::set_int(PrefKeys::Mode, c.mode);
        Constants::CurrentSelectedMode = c.play;
        game.load_scene("Ride");
        game.run_for(0.3);
        ASSERT_NE(the_vehicle(), nullptr);
        engine::Transform* hud = the_vehicle()->transform().find("Hud");
        ASSERT_NE(hud, nullptr);
        EXPECT_TRUE(hud->game_object().active_self()) << "the rest of the HUD stays";
        // The checkpoint display is a child of the HUD and is switched by itself; hiding the whole
        // HUD would fail the check above.
        EXPECT_EQ(hud->find("Checkpoints")->game_object().active_self(), c.shown);
    }
}
