// The vehicle menu's own buttons: the next ride and the way to the hunting menu.
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "menus/ride_menu.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own engine with VehicleMenu loaded. RideMenu is added by hand to the scene's
// Canvas, which owns it, so use the pointer only while that scene is loaded.
struct Menu {
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/main_menu", .seed = 3});
    RideMenu* menu = nullptr;

    Menu()
    {
        game.load_scene("VehicleMenu");
        game.step();
        menu = &game.find("Canvas")->add_component<RideMenu>();
    }
    std::string scene() { return game.engine().scenes().active_scene_name(); }
    bool loading() { return game.find("Loading") != nullptr; }
};

} // namespace

TEST(RideMenu, ACourseButtonRidesThatCourse)
{
    Menu m;
    // Set to another mode first, so that the change to Story is visible.
    Constants::CurrentSelectedMode = GamePlayMode::EndlessRunning;
    m.menu->RideCourse(4);
    EXPECT_EQ(Constants::currentlevel, 4);
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::Story);
    EXPECT_TRUE(m.loading());
    // The level, the mode and the loading screen are set by the call; the scene changes in this
    // step.
    m.game.step();
    EXPECT_EQ(m.game.engine().scenes().active_scene_index(), RideMenu::riding_scene);
    EXPECT_EQ(m.game.error_count(), 0u);
}

TEST(RideMenu, NoCourseZeroOrBelow)
{
    Menu m;
    m.menu->RideCourse(0);
    EXPECT_TRUE(m.game.logged_error("RideCourse(0) names no course"));
    EXPECT_EQ(Constants::currentlevel, 1);
    EXPECT_FALSE(m.loading());
    // A scene load takes effect in a step, so without this one the check below could not notice a
    // load wrongly asked for.
    m.game.step();
    EXPECT_EQ(m.scene(), "VehicleMenu");
}

TEST(RideMenu, RideAndEndlessOnlyChooseTheMode)
{
    Menu m;
    m.menu->Ride();
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::Story);
    m.menu->Endless();
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::EndlessRunning);
    // Gives any requested load the chance to happen, which shows that neither call asked for one.
    m.game.step();
    EXPECT_EQ(m.scene(), "VehicleMenu");
}

TEST(RideMenu, HuntingOpensTheHuntingMainMenu)
{
    Menu m;
    m.menu->Hunting();
    EXPECT_TRUE(m.loading());
    m.game.step();
    EXPECT_EQ(m.scene(), "MainMenuSniper");
}
