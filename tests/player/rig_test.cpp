// The rig's pause request: which inputs open the pause menu in which scene, and one
// menu at a time.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/touch_input.h"
#include "mission/pause_panel.h"
#include "player/rig_pause.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Simulates the pause button and the Escape key and counts the pause menus that result. Each test
// boots a scene, taps an input through the kit's touch input and steps a frame so that the rig can
// react, then counts the open menus across the whole engine. The second test also follows the
// rig's own reference to its menu through opening, closing and opening again.
test::Harness boot(const std::string& scene)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/rig", .seed = 3});
    game.load_scene(scene);
    game.step();
    return game;
}

size_t open_menus(test::Harness& game) { return game.engine().find_all<SniperMode::PausePanel>().size(); }

enum class Press { PauseInput, Escape };

// The button name matters only for the pause input; Escape ignores it. The caller must step a
// frame afterwards before looking for a menu.
void press(Press what, const std::string& pause_button = "Pause")
{
    if (what == Press::PauseInput)
        engine::TouchInput::tap_button(pause_button);
    else
        engine::TouchInput::tap_key(engine::Key::Escape);
}

} // namespace

TEST(RigPause, OpensThePauseMenuOnItsInputsEscapeNotInTheMainMenu)
{
    struct Case {
        const char* scene;
        Press input;
        const char* pause_button; // the kit player's pause input
        size_t menus;
    };
    // Escape is the only input that depends on the scene: it opens nothing in MainMenu, where the
    // pause button still works.
    const Case cases[] = {
        {"Hunt", Press::PauseInput, "Pause", 1},
        {"Hunt", Press::Escape, "Pause", 1},
        {"MainMenu", Press::PauseInput, "Pause", 1},
        {"MainMenu", Press::Escape, "Pause", 0},
        {"Hunt", Press::PauseInput, "Menu", 1}, // the rig reads the kit's own pause input
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.input == Press::Escape ? " Escape" : " pause ") + c.pause_button);
        auto game = boot(c.scene);
        game.find("Player")->get_component<engine::FirstPersonPlayer>()->pause_button = c.pause_button;
        game.step();
        // With no menu open beforehand, the later count can only come from the press.
        EXPECT_EQ(open_menus(game), 0u);
        press(c.input, c.pause_button);
        game.step();
        EXPECT_EQ(open_menus(game), c.menus);
    }
}

TEST(RigPause, OneMenuWhileItIsOpenAndANewOneAfterItClosed)
{
    auto game = boot("Hunt");
    press(Press::PauseInput);
    game.step();
    ASSERT_EQ(open_menus(game), 1u);
    auto* rig = game.find("Player")->get_component<RigPause>();
    EXPECT_EQ(rig->pause_menu().get(), game.find("PauseMenu"));

    // Each input gets its own frame while the menu is open, so each one alone is shown not to add
    // a second menu.
    press(Press::PauseInput);
    game.step();
    press(Press::Escape);
    game.step();
    EXPECT_EQ(open_menus(game), 1u);

    ASSERT_TRUE(game.click("PauseMenu/Resume"));
    game.step();
    EXPECT_EQ(open_menus(game), 0u);
    // The rig's reference empties once the menu is gone, and the next press opens a new one.
    EXPECT_FALSE(rig->pause_menu());

    press(Press::Escape);
    game.step();
    EXPECT_EQ(open_menus(game), 1u);
}
