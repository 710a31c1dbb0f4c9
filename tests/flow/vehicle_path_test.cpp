// The vehicle side of the shipped game, played the way a player meets it: from the
// hunting menu over to the vehicle main menu, the item shop (buy a vehicle, ride
// it), a course to its clear menu, a crash to the fail menu, the endless road from
// both menus, and the way back to the hunting menu. Buttons are pressed where they
// are on the screen, and the vehicle is ridden with the movement axes the keys give.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "mission/gameover.h"
#include "player/vehicle/bike_drive.h"
#include "player/vehicle/ride_setup.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class VehiclePath : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.content = "content", .seed = 5, .values = {{"device.memory_mb", "4096"}}});

    std::string scene() { return game.engine().scenes().active_scene_name(); }
    bool reach(const std::string& name) { return game.step_until_scene(name); }

    // Presses the button at `path` where it shows on the screen, through the door,
    // once no advert is in the way.
    void press(const std::string& path)
    {
        ASSERT_TRUE(game.skip_advert());
        ASSERT_TRUE(game.click(path)) << path;
        game.step();
    }

    bool shows(const std::string& path)
    {
        engine::GameObject* object = game.find(path);
        return object && object->active_in_hierarchy();
    }

    // The splash, the hunting menu with its notice accepted, then over to the vehicle
    // main menu with the hunting menu's own switch.
    void open_vehicle_menu()
    {
        game.load_scene("Start");
        ASSERT_TRUE(reach("MainMenuSniper")) << scene();
        game.step();
        if (shows("Canvas/Privacy")) {
            ASSERT_NO_FATAL_FAILURE(press("Canvas/Privacy/Accept"));
        }
        ASSERT_NO_FATAL_FAILURE(press("Canvas/Main/VehicleMenu"));
        ASSERT_TRUE(reach("MainMenu"));
        game.step(2);
        ASSERT_TRUE(shows("MainMenu/Canvas/Privacy")) << "the vehicle menu asks for its own consent once";
        ASSERT_NO_FATAL_FAILURE(press("MainMenu/Canvas/Privacy/Accept"));
        ASSERT_TRUE(shows("MainMenu/Canvas/Main/Hunting"));
    }

    engine::GameObject* vehicle() { return engine::find_with_tag("Player"); }

    // Rides with W held (and D or A for a steer of 1 or -1) until `done` or `seconds`
    // of game play.
    void ride(float steer, double seconds, const std::function<bool()>& done)
    {
        const engine::Key turn = steer > 0.0f ? engine::Key::D : engine::Key::A;
        game.hold_key(engine::Key::W);
        if (steer != 0.0f)
            game.hold_key(turn);
        for (int frame = 0; frame < seconds * 60 && !done(); ++frame)
            game.step();
        game.release_key(engine::Key::W);
        if (steer != 0.0f)
            game.release_key(turn);
    }

    static size_t clear_menus() { return engine::find_all<SniperMode::LevelClearMenu>().size(); }
    static size_t fail_menus() { return engine::find_all<SniperMode::LevelFailMenu>().size(); }
};

} // namespace

TEST_F(VehiclePath, BuyAVehicleRideItToTheParkingThenCrashIt)
{
    ASSERT_NO_FATAL_FAILURE(open_vehicle_menu());
    EXPECT_EQ(game.find("MainMenu/Canvas/Balance")->get_component<engine::Text>()->text(), "$500");

    ASSERT_NO_FATAL_FAILURE(press("MainMenu/Canvas/Main/ItemShop"));
    game.step();
    ASSERT_TRUE(shows("MainMenu/Canvas/Shop"));
    EXPECT_TRUE(shows("MainMenu/Stand/Cars/Display1"));
    EXPECT_EQ(game.find("MainMenu/Canvas/Shop/Name")->get_component<engine::Text>()->text(), "Trail Bike");

    ASSERT_NO_FATAL_FAILURE(press("MainMenu/Canvas/Shop/Row/Item2"));
    EXPECT_TRUE(shows("MainMenu/Stand/Cars/Display2"));
    EXPECT_FALSE(shows("MainMenu/Stand/Cars/Display1"));
    EXPECT_TRUE(shows("MainMenu/Canvas/Shop/Row/Item2/Selected"));
    EXPECT_FALSE(game.find("MainMenu/Canvas/Shop/Continue")->get_component<engine::Button>()->interactable());
    EXPECT_EQ(game.find("MainMenu/Canvas/Shop/Buy/Amount")->get_component<engine::Text>()->text(), "250");
    ASSERT_NO_FATAL_FAILURE(press("MainMenu/Canvas/Shop/Buy"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 250);
    EXPECT_EQ(game.find("MainMenu/Canvas/Balance")->get_component<engine::Text>()->text(), "$250");
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::unlockcar(1)), 1);

    ASSERT_NO_FATAL_FAILURE(press("MainMenu/Canvas/Shop/Continue"));
    ASSERT_TRUE(reach("Riding"));
    EXPECT_EQ(game.engine().scenes().build_index_of("Riding"), 2);
    game.run_for(0.5);
    ASSERT_NE(vehicle(), nullptr) << "the ride set the vehicle on the course";
    EXPECT_EQ(vehicle()->name(), "bike2");
    EXPECT_TRUE(game.find("Courses/Level01(Clone)")->active_self());
    EXPECT_FALSE(shows("bike2/Hud/Checkpoints")) << "a free ride counts no checkpoints down";

    // Course 1 without checkpoint play: straight down the middle to the parking.
    ride(0.0f, 30.0, [&] { return clear_menus() > 0; });
    ASSERT_EQ(clear_menus(), 1u) << "the vehicle reached z " << vehicle()->transform().position().z;
    game.step();
    EXPECT_GT(engine::Prefs::get_int(PrefKeys::score), 250) << "the clear menu pays";
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::unlocklevels1), 1);

    ASSERT_NO_FATAL_FAILURE(press("LevelClearMenu/Panel/Restart"));
    ASSERT_TRUE(game.step_until([&] { return clear_menus() == 0 && vehicle() != nullptr; }));
    game.run_for(0.5);
    ride(1.0f, 10.0, [&] { return fail_menus() > 0; });
    ASSERT_EQ(fail_menus(), 1u) << "steering off the ridge is a fall";
    EXPECT_TRUE(Constants::hurdle);

    ASSERT_NO_FATAL_FAILURE(press("LevelFailMenu/Panel/MainMenu"));
    ASSERT_TRUE(reach("MainMenu"));
    game.step(2);
    ASSERT_NO_FATAL_FAILURE(press("MainMenu/Canvas/Main/Hunting"));
    ASSERT_TRUE(reach("MainMenuSniper"));
    EXPECT_EQ(game.error_count(), 0u);
}

TEST_F(VehiclePath, LevelListsLeadToTheirCourses)
{
    ASSERT_NO_FATAL_FAILURE(open_vehicle_menu());
    ASSERT_NO_FATAL_FAILURE(press("MainMenu/Canvas/Main/Missions"));
    game.step();
    ASSERT_TRUE(shows("LevelSelection/Panel/Course1"));
    ASSERT_NO_FATAL_FAILURE(press("LevelSelection/Panel/Tab2"));
    game.step();
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Mode), 2);
    ASSERT_NO_FATAL_FAILURE(press("LevelSelection1/Panel/Back"));
    game.step();
    ASSERT_TRUE(shows("MainMenu/Canvas/Main/Missions")) << "Back brings the main menu template back";
    ASSERT_NO_FATAL_FAILURE(press("MainMenu/Canvas/Main/Missions"));
    game.step();
    ASSERT_NO_FATAL_FAILURE(press("LevelSelection/Panel/Tab2"));
    game.step();
    ASSERT_NO_FATAL_FAILURE(press("LevelSelection1/Panel/Course5"));
    ASSERT_TRUE(reach("Riding"));
    game.run_for(0.5);
    EXPECT_EQ(Constants::currentlevel, 5);
    EXPECT_TRUE(game.find("Courses/Level05(Clone)")->active_self());
    ASSERT_NE(vehicle(), nullptr);
    EXPECT_EQ(vehicle()->name(), "bike1");
    // Checkpoint play: four gates, the first one shown, the count on the HUD.
    EXPECT_EQ(engine::find_all_with_tag("checkpoint").size(), 1u);
    ASSERT_TRUE(shows("bike1/Hud/Checkpoints/Count"));
    EXPECT_EQ(game.find("bike1/Hud/Checkpoints/Count")->get_component<engine::Text>()->text(), "4");
    EXPECT_EQ(game.error_count(), 0u);
}

TEST_F(VehiclePath, EndlessRoadFromBothMenusEndsInACrash)
{
    ASSERT_NO_FATAL_FAILURE(open_vehicle_menu());
    EXPECT_FALSE(game.find("MainMenu/Canvas/Main/Endless")->get_component<engine::Button>()->interactable());
    engine::Prefs::set_int(PrefKeys::unlocklevels1, 6);
    game.load_scene("MainMenu");
    game.step(2);
    ASSERT_NO_FATAL_FAILURE(press("MainMenu/Canvas/Main/Endless"));
    ASSERT_TRUE(reach("Riding"));
    game.run_for(0.5);
    ASSERT_NE(engine::find_first<RideSetup>(), nullptr);
    EXPECT_TRUE(engine::find_first<RideSetup>()->endless());
    EXPECT_EQ(game.find("CourseManager"), nullptr) << "the course controller is off on the endless road";
    EXPECT_TRUE(engine::find_all_with_tag("checkpoint").empty()) << "no course is on";
    ASSERT_NE(game.find("EndlessRoad"), nullptr);
    ASSERT_NE(vehicle(), nullptr);
    EXPECT_EQ(vehicle()->transform().parent(), &game.find("EndlessRoad/Runner")->transform());
    const float patch = game.find("EndlessRoad/Patch1")->transform().position().z;
    ride(0.0f, 30.0, [&] { return fail_menus() > 0; });
    ASSERT_EQ(fail_menus(), 1u) << "the middle lane runs into a barrier";
    EXPECT_GT(game.find("EndlessRoad/Runner")->transform().position().z, 40.0f);

    // The hunting menu's endless runner goes through the weapon shop to "Level3".
    ASSERT_NO_FATAL_FAILURE(press("LevelFailMenu/Panel/MainMenu"));
    ASSERT_TRUE(reach("MainMenu"));
    Constants::CurrentSelectedMode = GamePlayMode::EndlessRunning;
    game.load_scene("Level3");
    game.run_for(0.5);
    ASSERT_NE(vehicle(), nullptr);
    ride(1.0f, 60.0, [&] { return fail_menus() > 0; });
    EXPECT_GT(game.find("EndlessRoad/Patch1")->transform().position().z, patch) << "the road leapfrogged ahead";
    ASSERT_EQ(fail_menus(), 1u);
    EXPECT_EQ(game.error_count(), 0u);
}
