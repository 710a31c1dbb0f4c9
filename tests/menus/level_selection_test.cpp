// The level list: buttons built from the catalogue, the open levels of the map in
// use, switching maps, highlighting, starting a level from its button, and back.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/level_info.h"
#include "menus/level_selection.h"
#include "mission/gui_controller.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Loads the level list from a fixture with stored progress for either map, then checks what it
// builds and where its buttons lead. An absent argument leaves the key unwritten, as on a fresh
// installation, and the values must be stored before the scene loads because the list reads them
// while setting up. The small accessors look the list up on every call, since switching maps
// reloads the scene and replaces its buttons. The chosen level, mode and mission scene travel on
// to the next scene through static members.
test::Harness boot_list(std::optional<int> desert_progress = std::nullopt, std::optional<int> industry_progress = std::nullopt)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/level_selection", .seed = 3});
    if (desert_progress)
        engine::Prefs::set_int(PrefKeys::UnlockLeveld, *desert_progress);
    if (industry_progress)
        engine::Prefs::set_int(PrefKeys::UnlockLeveli, *industry_progress);
    game.load_scene("LevelSelection");
    game.step();
    return game;
}

LevelSelection& level_list() { return *engine::find_first<LevelSelection>(); }

// Levels count from 1 and the list from 0, so level 1 is element 0. A number outside the list
// makes at() throw.
engine::Button& button(int level) { return *level_list().buttons.at(static_cast<size_t>(level - 1)); }

levelInfo& info(int level) { return *button(level).get_component<levelInfo>(); }

// An open level is one whose button accepts a press.
int open_count()
{
    int open = 0;
    for (auto& b : level_list().buttons)
        open += b->interactable() ? 1 : 0;
    return open;
}

// The highlight is the first child of the button, so the order of children in the button's
// template matters.
engine::GameObject& highlight(int level) { return button(level).game_object().transform().child(0)->game_object(); }

} // namespace

TEST(LevelSelection, BuildsOneFilledButtonPerCatalogueLevel)
{
    auto game = boot_list();
    ASSERT_EQ(level_list().buttons.size(), 5u);
    for (int level = 1; level <= 5; ++level) {
        EXPECT_EQ(info(level).LevelNO->text(), std::to_string(level));
        // The buttons must hang under the scrolled content, or they would not move with it.
        EXPECT_EQ(button(level).game_object().transform().parent(), &game.find("Canvas/Content")->transform());
    }
    EXPECT_EQ(info(1).Discription->text(), "Hunt 2 stags\nbefore noon\n");
    // Level 3 has no description and no animals. That gives an empty text and a count of 0, not an
    // error, as the last check confirms.
    EXPECT_EQ(info(3).Discription->text(), "");
    EXPECT_EQ(info(1).TotalTime, 120);
    EXPECT_EQ(info(1).Scenename, "Desert Hunting");
    EXPECT_EQ(info(5).AnimalsToHunt, 5);
    ASSERT_EQ(info(5).typeofAnimal.size(), 3u);
    EXPECT_EQ(info(5).typeofAnimal[2].Counts, 3);
    EXPECT_EQ(info(3).AnimalsToHunt, 0);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(LevelSelection, OpensLevelsUpToTheStoredProgressAndScrollsToTheHighest)
{
    struct Case {
        std::optional<int> progress;
        int open;
        float content_x;
    };
    // Progress p opens p + 1 levels, up to the five in the list: 3 opens 4, and 9 would open 10
    // but stops at 5. The content moves left by 500 for each open level after the first, so four
    // open levels give 3000 - 3 * 500 = 1500.
    const Case cases[] = {
        {std::nullopt, 1, 3000.0f}, // fresh installation: level 1 only
        {3, 4, 1500.0f},
        {9, 5, 1000.0f}, // beyond the list: all open, scrolled to the last
    };
    for (const Case& c : cases) {
        // The -1 in the trace stands for no stored progress.
        SCOPED_TRACE(c.progress.value_or(-1));
        auto game = boot_list(c.progress);
        EXPECT_EQ(open_count(), c.open);
        for (int level = 1; level <= 5; ++level) {
            // The last sprite set wins over the first.
            const bool open = level <= c.open;
            EXPECT_EQ(button(level).image()->sprite(), open ? "open" : "locked") << level;
            EXPECT_EQ(button(level).interactable(), open) << level;
        }
        const glm::vec3 at = game.find("Canvas/Content")->transform().position();
        EXPECT_FLOAT_EQ(at.x, c.content_x);
        EXPECT_FLOAT_EQ(at.y, 40.0f);
        EXPECT_FLOAT_EQ(at.z, 0.0f);
    }
}

TEST(LevelSelection, EachMapShowsItsOwnProgress)
{
    // Desert progress 3 opens four levels and industry progress 1 opens two, so the counts tell
    // which map's key is in use.
    auto game = boot_list(3, 1);
    EXPECT_EQ(open_count(), 4);

    ASSERT_TRUE(game.click("Canvas/Industry"));
    game.step(2); // the reload, then the new list's first frame
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "LevelSelection");
    EXPECT_EQ(Constants::Key_ModeSelection, PrefKeys::UnlockLeveli);
    EXPECT_EQ(GUI_Controller::SceneToLoad, "Free Hunting");
    // The industry map's own catalogue, rebuilt rather than appended.
    ASSERT_EQ(level_list().buttons.size(), 3u);
    EXPECT_EQ(info(1).Discription->text(), "Hunt 2 wolves\nby the sheds\n");
    EXPECT_EQ(info(3).TotalTime, 60);
    EXPECT_EQ(open_count(), 2);

    ASSERT_TRUE(game.click("Canvas/Desert"));
    game.step(2);
    // Five again, not eight: coming back also rebuilds the list instead of adding to it.
    EXPECT_EQ(level_list().buttons.size(), 5u);
    EXPECT_EQ(Constants::Key_ModeSelection, PrefKeys::UnlockLeveld);
    EXPECT_EQ(GUI_Controller::SceneToLoad, "Desert Hunting");
    EXPECT_EQ(open_count(), 4);
    // Only read: switching stores nothing.
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::UnlockLeveld), 3);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::UnlockLeveli), 1);
}

TEST(LevelSelection, SelectLevelHighlightsWithoutLoadingAScene)
{
    auto game = boot_list(2);
    // Counted beforehand, so the overlay can be recognised as exactly one additional canvas.
    const size_t canvases = game.engine().find_all<engine::Canvas>().size();
    level_list().SelectLevel(3);
    EXPECT_EQ(Constants::currentlevel, 3);
    EXPECT_EQ(button(3).image()->sprite(), "picked");
    EXPECT_EQ(button(2).image()->sprite(), "open");
    // Progress 2 opens levels 1 to 3. All of these are highlighted at full size, so the chosen one
    // differs only by its "picked" sprite; level 4 stays locked and at 0.8.
    for (int level = 1; level <= 3; ++level) {
        EXPECT_TRUE(highlight(level).active_self()) << level;
        EXPECT_EQ(button(level).game_object().transform().local_scale(), glm::vec3(1.0f)) << level;
    }
    EXPECT_FALSE(highlight(4).active_self());
    EXPECT_EQ(button(4).game_object().transform().local_scale(), glm::vec3(0.8f));
    EXPECT_EQ(button(4).image()->sprite(), "locked");
    EXPECT_TRUE(game.find("Menus/Click")->get_component<engine::AudioSource>()->is_playing());
    EXPECT_EQ(game.engine().find_all<engine::Canvas>().size(), canvases + 1); // the loading overlay
    // A requested scene change would take effect in this step; the list staying active shows that
    // none was made.
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "LevelSelection");
}

TEST(LevelSelection, SelectLevelOutsideTheListIsReported)
{
    auto game = boot_list(1);
    // The numbers just outside the five levels on either side. Both are reported, and the buttons
    // keep their look.
    for (int levelno : {0, 6}) {
        level_list().SelectLevel(levelno);
        EXPECT_TRUE(game.logged_error("no level button " + std::to_string(levelno))) << levelno;
    }
    EXPECT_EQ(button(1).image()->sprite(), "open");
    EXPECT_TRUE(highlight(2).active_self());
}

TEST(LevelSelection, LevelButtonStartsItsLevelInTheStoryMode)
{
    auto game = boot_list(4);
    // Set to another mode first, so that Story afterwards must come from the button.
    Constants::CurrentSelectedMode = GamePlayMode::ContractKilling;
    // The label of the second button is changed to 7, and level 7 is what starts: the number is
    // read from the text and not from the button's place in the list.
    info(2).LevelNO->set_text("7");
    ASSERT_TRUE(button(2).click());
    EXPECT_EQ(Constants::currentlevel, 7);
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::Story);
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "WeaponSelection");
}

TEST(LevelSelection, LockedLevelButtonDoesNotStart)
{
    auto game = boot_list();
    // With no stored progress only level 1 is open, so the press is refused and the following step
    // changes no scene.
    EXPECT_FALSE(button(2).click());
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "LevelSelection");
}

TEST(LevelSelection, LevelButtonWithoutANumberChangesNothing)
{
    auto game = boot_list();
    // Level 2 and FreeHunting differ from what a start of level 1 would leave behind, so any write
    // would be noticed.
    Constants::currentlevel = 2;
    Constants::CurrentSelectedMode = GamePlayMode::FreeHunting;
    info(1).LevelNO->set_text("one");
    const size_t canvases = game.engine().find_all<engine::Canvas>().size();
    // The button is open and accepts the press; it is the handler that rejects the label. The
    // check has to come before any state is written or the overlay is made.
    ASSERT_TRUE(button(1).click());
    game.step();
    EXPECT_TRUE(game.logged_error("\"one\" is not a level number"));
    EXPECT_EQ(Constants::currentlevel, 2);
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::FreeHunting);
    EXPECT_EQ(game.engine().find_all<engine::Canvas>().size(), canvases); // no loading overlay left hanging
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "LevelSelection");
}

TEST(LevelSelection, BackGoesToTheMainMenuEvenWithoutAMenuManager)
{
    {
        auto game = boot_list();
        ASSERT_TRUE(game.click("Canvas/Back"));
        EXPECT_TRUE(game.find("Menus/Click")->get_component<engine::AudioSource>()->is_playing());
        game.step();
        EXPECT_EQ(game.engine().scenes().active_scene_name(), "MainMenu");
    }
    {
        auto game = boot_list();
        // The following step lets the removal take effect before Back is pressed.
        engine::destroy(*game.find("Menus"));
        game.step();
        ASSERT_TRUE(game.click("Canvas/Back"));
        game.step();
        EXPECT_TRUE(game.logged_error("no menu manager"));
        EXPECT_EQ(game.engine().scenes().active_scene_name(), "MainMenu");
    }
}

TEST(LevelSelection, FromALevelButtonThroughTheWeaponShopToTheMapsMissionScene)
{
    // Industry progress 0 opens only level 1, while the desert's 2 would open three, so the count
    // of 1 below confirms the switch.
    auto game = boot_list(2, 0);
    ASSERT_TRUE(game.click("Canvas/Industry"));
    game.step(2);
    EXPECT_EQ(open_count(), 1);
    ASSERT_TRUE(button(1).click());
    game.step(2); // the shop loads and sets itself up
    ASSERT_EQ(game.engine().scenes().active_scene_name(), "WeaponSelection");
    EXPECT_EQ(Constants::currentlevel, 1);
    ASSERT_TRUE(game.click("Canvas/Continue")); // weapon 0 is owned
    game.step();
    // This is the industry map's scene. Its name was set when the map was chosen and has to
    // survive the visit to the shop.
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "Free Hunting");
    EXPECT_EQ(game.error_count(), 0u);
}
