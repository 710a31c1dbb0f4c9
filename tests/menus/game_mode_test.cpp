// The level-set panel twins: each button stores the level set, opens its level list
// through the twin's own menu manager and closes the panel.
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/prefs/pref_store.h"
#include "menus/game_mode.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>

// Opens each level-set panel in the scene it belongs to, presses one of its buttons and checks the
// stored mode, the click sound, the panel's removal and the menu that replaces it. Each row of the
// table gets a freshly booted game, so no stored mode carries over. The second test does the same
// in a scene without a menu manager, where the level list must still open and an error is logged.
TEST(GameMode, ButtonsStoreTheLevelSetAndReplaceThePanel)
{
    struct Case {
        const char* scene;    // whose menu manager is in the scene
        const char* panel;    // the panel template
        const char* button;
        int stored_mode;      // "Mode" afterwards; 0 = not written
        const char* opened;   // the menu template opened in its place
        bool clicks;
    };
    const Case cases[] = {
        {"VehicleMenu", "GameMode", "Mode1", 1, "LevelSelection", true},
        {"VehicleMenu", "GameMode", "Mode2", 2, "LevelSelection1", true},
        {"VehicleMenu", "GameMode", "Back", 0, "MainMenu", false},
        {"MainMenu", "HuntingGameMode", "Mode1", 1, "LevelSelection", true},
        {"MainMenu", "HuntingGameMode", "Mode2", 2, "LevelSelection1", true},
        {"MainMenu", "HuntingGameMode", "Back", 0, "MainMenu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.button);
        auto game = test::Harness::boot({.content = "tests/fixtures/main_menu", .seed = 3});
        engine::Prefs::set_int(PrefKeys::privacy, 1);
        game.load_scene(c.scene);
        game.step();
        auto* click = game.find("Menus/Click")->get_component<engine::AudioSource>();
        // Silences the source first, so a playing sound afterwards can only come from the button.
        // The Back rows, which expect silence, depend on this.
        click->stop();
        ASSERT_TRUE(engine::instantiate(std::string("Menus/") + c.panel));
        game.step();

        // Both templates appear in the scene under the name GameMode, so one path serves
        // HuntingGameMode too.
        ASSERT_TRUE(game.click("GameMode/" + std::string(c.button)));
        // The mode and the sound are checked before the next step, so both must happen within the
        // click itself. For Back, the 0 is what an unwritten key reads as.
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Mode), c.stored_mode);
        EXPECT_EQ(click->is_playing(), c.clicks);
        game.step();
        EXPECT_EQ(game.find("GameMode"), nullptr);
        EXPECT_NE(game.find(c.opened), nullptr);
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(GameMode, PanelWithoutAMenuManagerStillOpensTheLevelList)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/main_menu", .seed = 3});
    game.load_scene("Start");
    engine::instantiate("Menus/GameMode");
    game.step();
    ASSERT_TRUE(game.click("GameMode/Mode2"));
    game.step();
    // The missing manager is reported but stops nothing: the mode is stored and the panel is
    // replaced all the same.
    EXPECT_TRUE(game.logged_error("no menu manager in the scene"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Mode), 2);
    EXPECT_NE(game.find("LevelSelection1"), nullptr);
    EXPECT_EQ(game.find("GameMode"), nullptr);
}
