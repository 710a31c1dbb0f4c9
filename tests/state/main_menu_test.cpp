// The next-scene menu: steps along the build order, refuses to step past its end,
// and quits.
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "state/main_menu.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

TEST(MainMenu, PlayGameLoadsTheNextSceneInBuildOrderAndStaysAtTheEnd)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/startup"});
    game.load_scene("Loading");
    // Sent by name, so renaming the method breaks this test even if every direct call is updated.
    game.find("Menu")->send_message("PlayGame");
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "Bare Start");

    // No scene follows this one in the build order, so the request must log an error and leave the
    // current scene and its objects in place.
    game.load_scene("Last");
    game.find("Menu")->send_message("PlayGame");
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "Last");
    EXPECT_NE(game.find("Menu"), nullptr);
    EXPECT_EQ(game.error_count(), 1u);
    // Also declares the error as expected; without this the harness would report it at the end of
    // the test.
    EXPECT_TRUE(game.logged_error("no scene with build index"));
}

TEST(MainMenu, QuitGameAsksThePlatformToQuit)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/startup"});
    game.load_scene("Last");
    // Checked first, so that the request seen below can only come from QuitGame.
    ASSERT_FALSE(engine::Platform::current()->quit_requested());
    game.find("Menu")->get_component<MAIN_MENU>()->QuitGame();
    EXPECT_TRUE(engine::Platform::current()->quit_requested());
}
