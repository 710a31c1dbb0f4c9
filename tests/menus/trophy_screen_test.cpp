// The trophy screen opened from the hunting main menu, the stars on the level
// buttons and the kill cam's switch on the settings panel, on the shipped menus.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/kill_cam_setting.h"
#include "menus/level_selection.h"
#include "menus/level_stars.h"
#include "menus/trophy_screen.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "state/star_rating.h"
#include "state/trophy_table.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Drives the shipped menus as a player would, clicking objects by path and reading texts, stars
// and marks back. The main-menu helper stores the privacy preference before the scene loads and
// then steps two frames, so the menu is ready for clicks. Trophies and stars are recorded directly
// in the state classes, and this has to happen before the screen that shows them is opened or
// loaded. The kill cam test goes the other way: it clicks the switch and reads the stored
// preference.
test::Harness boot_menu()
{
    auto game = test::Harness::boot({.content = "content", .seed = 3});
    engine::Prefs::set_int(PrefKeys::privacy, 1);
    game.load_scene("MainMenuSniper");
    game.step(2);
    return game;
}

// A missing object or a missing Text gives a placeholder with the path in it, so a failed
// comparison names what was not found instead of ending in a null dereference.
std::string text(test::Harness& game, const std::string& path)
{
    engine::GameObject* o = game.find(path);
    return o && o->get_component<engine::Text>() ? o->get_component<engine::Text>()->text() : "<no text at " + path + ">";
}

// Map, level and time are the same for every kill, which is why each expected line ends in "desert
// level 3". Only the four arguments set the kills apart.
Trophy kill(const char* animal, const char* zone, float distance, const char* weapon)
{
    Trophy t;
    t.animal = animal;
    t.zone = zone;
    t.distance = distance;
    t.weapon = weapon;
    t.map = "desert";
    t.level = 3;
    t.time = 1766570000;
    return t;
}

TEST(TrophyScreen, OpensFromTheMainMenuWithTheKeptKills)
{
    auto game = boot_menu();
    // The stag's two kills pull apart best and longest: the heart shot at 142.4 m is its best, the
    // leg shot at 230 m the longest of all. Of the three zones only the heart counts as clean,
    // hence the total of 1.
    ASSERT_TRUE(TrophyTable::record(kill("STAG", "heart", 142.4f, "Hunter .308")));
    ASSERT_TRUE(TrophyTable::record(kill("STAG", "legs", 230.0f, "Hunter .308")));
    ASSERT_TRUE(TrophyTable::record(kill("BOAR", "body", 41.0f, "Scout")));

    ASSERT_TRUE(game.click("Canvas/Main/Trophies"));
    game.step();
    EXPECT_EQ(text(game, "Trophies/Panel/Totals"), "Kills: 3    Clean kills (heart, lungs, head): 1");
    EXPECT_EQ(text(game, "Trophies/Panel/Longest"), "Longest shot: 230 m, Stag (legs, Hunter .308, desert level 3)");
    // The boar comes first although it was recorded last, so the lines do not follow the order of
    // the kills. The distance is the best kill's own, 142.4 shown as 142, not the stag's longest.
    EXPECT_EQ(text(game, "Trophies/Panel/Kinds"), "Boar: 1 kill, best body, 41 m, Scout, desert level 3\n"
                                                  "Stag: 2 kills, best heart, 142 m, Hunter .308, desert level 3\n");

    ASSERT_TRUE(game.click("Trophies/Panel/Close"));
    game.step();
    EXPECT_EQ(engine::find_first<TrophyScreen>(), nullptr);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(TrophyScreen, AnEmptyBookSaysHowToFillIt)
{
    auto game = boot_menu();
    ASSERT_TRUE(game.click("Canvas/Main/Trophies"));
    game.step();
    EXPECT_EQ(text(game, "Trophies/Panel/Totals"), "Kills: 0    Clean kills (heart, lungs, head): 0");
    EXPECT_EQ(text(game, "Trophies/Panel/Longest"), "Longest shot: none yet");
    EXPECT_NE(text(game, "Trophies/Panel/Kinds").find("No trophies yet"), std::string::npos);
}

// The stars lit on each level button of the list shown.
std::vector<int> stars_shown()
{
    std::vector<int> out;
    // The result follows the order of the buttons, so index 0 is level 1. Each button must have a
    // child named Stars that carries a LevelStars.
    for (auto& button : engine::find_first<LevelSelection>()->buttons) {
        LevelStars* stars = button->game_object().transform().find("Stars")->game_object().get_component<LevelStars>();
        out.push_back(stars->shown());
    }
    return out;
}

TEST(LevelStars, EachButtonShowsTheBestRatingOfItsLevelOnTheMapInUse)
{
    auto game = test::Harness::boot({.content = "content", .seed = 3});
    // The better rating is recorded first, so the 1 star that follows must not replace the 2.
    StarRating::record("desert", 1, 2, 0.8f, 70.0f);
    StarRating::record("desert", 1, 1, 0.1f, 149.0f);
    StarRating::record("desert", 3, 3, 1.0f, 40.0f);
    // Belongs to the other map: it must stay out of the desert list, where level 2 shows 0, and
    // appear once the industry map is selected.
    StarRating::record("industry", 2, 3, 1.0f, 40.0f);

    game.load_scene("LevelSelection");
    game.step(2);
    EXPECT_EQ(stars_shown(), (std::vector<int>{2, 0, 3, 0, 0, 0}));
    engine::Image* first = engine::find_first<LevelSelection>()->buttons[0]->game_object().transform().find("Stars/One")
                               ->game_object().get_component<engine::Image>();
    // Compared with the colour a default-constructed LevelStars holds, so changing Earned in the
    // shipped scene alone would fail here.
    EXPECT_EQ(first->color(), LevelStars().Earned);

    // The key is changed before the scene is loaded again, so the new list is built for the
    // industry map. The first list relies on the desert being the map in use after a boot.
    Constants::Key_ModeSelection = Constants::Key_LevelLockIndustry;
    game.load_scene("LevelSelection");
    game.step(2);
    EXPECT_EQ(stars_shown(), (std::vector<int>{0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(KillCamSetting, OnUntilThePlayerTurnsItOffAndTheChoiceIsKept)
{
    auto game = boot_menu();
    // Looks the mark up anew on each call, so it may only be used while the settings panel is
    // open.
    auto mark = [&](const char* button) {
        return game.find(std::string("Settings/Panel/KillCam/") + button + "/Mark")->get_component<engine::Image>()->enabled();
    };
    // The test has stored no choice yet, so this is the default.
    EXPECT_TRUE(KillCamSetting::wanted());
    ASSERT_TRUE(game.click("Canvas/Main/Settings"));
    game.step();
    EXPECT_TRUE(mark("On"));
    EXPECT_FALSE(mark("Off"));

    ASSERT_TRUE(game.click("Settings/Panel/KillCam/Off"));
    // No frame is stepped after the click: the choice has to be stored by the click itself, not
    // when the panel closes.
    EXPECT_FALSE(KillCamSetting::wanted());
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::KillCam), 0);
    ASSERT_TRUE(game.click("Settings/Panel/Close"));
    game.step();

    // Opening the panel a second time shows that its marks are set from the kept choice, not only
    // by a click.
    ASSERT_TRUE(game.click("Canvas/Main/Settings"));
    game.step();
    EXPECT_FALSE(mark("On"));
    EXPECT_TRUE(mark("Off"));
    ASSERT_TRUE(game.click("Settings/Panel/KillCam/On"));
    EXPECT_TRUE(KillCamSetting::wanted());
    EXPECT_TRUE(mark("On"));
}

} // namespace
