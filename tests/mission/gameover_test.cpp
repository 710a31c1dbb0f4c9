// The end-of-mission menus: what completion and failure show and pay, the unlock
// progress, the next-level button, the buttons' scene loads, and game time frozen
// while a menu is open.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/dragon_counter.h"
#include "mission/gameover.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "state/ui_manager.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts a delayed call and the steps of a routine that waits a second at a time,
// both on game time.
class MenuClockProbe final : public engine::Behaviour {
public:
    int calls = 0;
    int ticks = 0;
    void Call() { ++calls; }
    engine::Routine Tick()
    {
        // The routine has no end of its own. While the time scale is 0 it stays suspended in the
        // wait, so ticks stops growing.
        for (;;) {
            co_await engine::wait_seconds(1.0f);
            ++ticks;
        }
    }
};
ENGINE_REGISTER(MenuClockProbe, "Test.MenuClockProbe")
{
    // The test schedules this method by its name as a string, and the registration is what ties
    // that name to the function.
    r.method("Call", &MenuClockProbe::Call);
    r.method("Tick", &MenuClockProbe::Tick);
}

// The menus open on top of a running mission scene, so "Hud" is loaded and given one frame to
// start. "Hud" is also the scene that Restart is expected to load.
test::Harness boot_mission()
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3, .values = {{"device.memory_mb", "4096"}}});
    game.load_scene("Hud");
    game.step();
    return game;
}

// The returned menu is not yet a completion or a failure: the caller decides that with
// LevelCompleteCall or LevelFailedCall, which fill in the texts.
Gameover& open_menu(test::Harness& game, const std::string& path = "Menus/Gameover")
{
    engine::GameObject* menu = engine::instantiate(path).get();
    EXPECT_NE(menu, nullptr);
    return *menu->get_component<Gameover>();
}

// The path must lead to an active object with a text, so a menu has to be open before this is
// called.
std::string text_of(test::Harness& game, const std::string& path) { return game.find(path)->get_component<engine::Text>()->text(); }

size_t count_named(test::Harness& game, const std::string& name)
{
    size_t n = 0;
    // Only objects without a parent count, so a child that happens to share the name does not
    // raise the number.
    for (auto* t : game.engine().find_all<engine::Transform>())
        if (t->game_object().name() == name && !t->parent())
            ++n;
    return n;
}

} // namespace

TEST(Gameover, CompletionPaysAMultipleOfTheLevelAndAdvancesProgressOnlyFromTheHighestLevel)
{
    struct Case {
        int level;
        int stored_progress; // -1: absent
        int expected_progress;
    };
    // Progress goes up by one step when the level is above the stored value, and never jumps to
    // the level: 12 against 10 gives 11. An absent key counts as 0, so level 1 gives 1, while 2
    // against 2 changes nothing.
    const Case cases[] = {
        {3, 2, 3},   // the highest unlocked level unlocks the next
        {1, 5, 5},   // replaying an earlier level unlocks nothing
        {1, -1, 1},  // fresh install
        {12, 10, 11}, // the last step
        {20, 11, 11}, // progress stops after 11
        {2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", progress " + std::to_string(c.stored_progress));
        auto game = boot_mission();
        Constants::currentlevel = c.level;
        if (c.stored_progress >= 0)
            engine::Prefs::set_int(PrefKeys::UnlockLeveld, c.stored_progress);
        // A starting balance other than 0 shows that the reward is added to the currency and does
        // not replace it.
        engine::Prefs::set_int(PrefKeys::score, 100);

        Gameover& menu = open_menu(game);
        menu.LevelCompleteCall();

        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::UnlockLeveld), c.expected_progress);
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::UnlockLeveli), 0); // the other list is untouched
        EXPECT_EQ(text_of(game, "Gameover/Panel/Title"), "Mission Complete");
        EXPECT_EQ(text_of(game, "Gameover/Panel/TotalKilled"), std::to_string(c.level));
        // The factor is random, so the amount is read back from the menu and tested by its
        // properties. It is the level times 20 to 39, which for level 3 means 60 to 117 in steps
        // of 3.
        int reward = std::stoi(text_of(game, "Gameover/Panel/Reward"));
        EXPECT_EQ(reward % c.level, 0);
        EXPECT_GE(reward, 20 * c.level);
        EXPECT_LT(reward, 40 * c.level);
        // The amount shown and the amount paid must be the same draw: a menu that reads 75 leaves
        // 175.
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 100 + reward);
    }
}

TEST(Gameover, CompletionWritesTheListInUse)
{
    auto game = boot_mission();
    // This constant holds the name of the key that progress is written to, so changing it moves
    // the unlock to the other map's list.
    Constants::Key_ModeSelection = Constants::Key_LevelLockIndustry;
    Constants::currentlevel = 1;
    open_menu(game).LevelCompleteCall();
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::UnlockLeveli), 1);
    // Asking for the key itself is stricter than reading 0, which an absent key would also give.
    EXPECT_FALSE(engine::Prefs::has_key(PrefKeys::UnlockLeveld));
}

TEST(Gameover, RewardsOverManyCompletionsCoverTheWholeRange)
{
    auto game = boot_mission();
    // At level 1 the reward equals the random factor, so both ends of its range can be checked
    // directly.
    Constants::currentlevel = 1;
    bool seen_low = false, seen_high = false;
    // If the 20 values are equally likely, 400 draws miss a given one with a chance of 0.95 to the
    // power of 400, about one in a billion. The fixed seed also makes the outcome repeatable.
    for (int i = 0; i < 400; ++i) {
        int reward = open_menu(game).pay_reward();
        ASSERT_GE(reward, 20);
        ASSERT_LE(reward, 39);
        seen_low |= reward == 20;
        seen_high |= reward == 39;
    }
    EXPECT_TRUE(seen_low);
    EXPECT_TRUE(seen_high);
}

TEST(Gameover, NextButtonIsOfferedOnEveryCompletedLevel)
{
    // Level 2 is the last one of this map, yet the button is still offered, because Next then
    // leads to the level list.
    for (int level : {1, 2}) {
        auto game = boot_mission();
        Constants::currentlevel = level;
        open_menu(game).LevelCompleteCall();
        // The button is reached through the menu's field because a lookup by path does not return
        // a hidden object; this way a hidden button gives a plain false.
        engine::GameObject* next = game.engine().find_all<Gameover>().front()->NextButton.get();
        EXPECT_TRUE(next->active_self()) << "level " << level;
    }
}

TEST(Gameover, FailureShowsTheKillsMadeAndNoReward)
{
    auto game = boot_mission();
    Constants::currentlevel = 4;
    Constants::TotalKills = 4;
    // The kills shown are the target minus the animals left: 4 - 3 = 1.
    Constants::EnemyCounter = 3;
    engine::Prefs::set_int(PrefKeys::score, 70);
    engine::Prefs::set_int(PrefKeys::UnlockLeveld, 3);

    open_menu(game).LevelFailedCall();
    EXPECT_EQ(text_of(game, "Gameover/Panel/Title"), "Mission Failed");
    EXPECT_EQ(text_of(game, "Gameover/Panel/TotalKilled"), "1");
    EXPECT_EQ(text_of(game, "Gameover/Panel/Reward"), "0");
    // A hidden button is not found by its path, so a null result here means that Next is not
    // offered.
    EXPECT_FALSE(game.find("Gameover/Panel/NextButton"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 70);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::UnlockLeveld), 3);
}

TEST(Gameover, LevelCompleteLogsAndOpensTheFilledCompletionMenu)
{
    auto game = boot_mission();
    Constants::currentlevel = 1;
    // The static call opens the menu and fills it as a completion by itself; no LevelCompleteCall
    // follows.
    DragonCounter::LevelComplete();
    EXPECT_TRUE(game.logged("Called"));
    ASSERT_TRUE(game.find("Gameover"));
    EXPECT_EQ(text_of(game, "Gameover/Panel/Title"), "Mission Complete");
    EXPECT_TRUE(game.find("Gameover/Panel/NextButton"));
}

TEST(Gameover, AnOpenMenuFreezesDelayedCallsAndRoutinesUntilASceneComponentRestartsTime)
{
    auto game = boot_mission();
    auto& probe = game.engine().create_object("Probe").add_component<MenuClockProbe>();
    probe.invoke("Call", 0.5f);
    probe.start_routine(probe.Tick());
    // A quarter of a second uses up half of the call's delay, so both the call and the routine are
    // in the middle of a wait when the menu stops time.
    game.run_for(0.25);

    Constants::currentlevel = 1;
    DragonCounter::LevelComplete();
    game.step();
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    // The baseline is taken after the menu has stopped time, so any later tick would have happened
    // during the freeze.
    int ticks = probe.ticks;
    game.run_for(3.0);
    EXPECT_EQ(probe.calls, 0);
    EXPECT_EQ(probe.ticks, ticks);

    // Settings over the menu sets the time scale back (as the settings panel does).
    engine::Time::set_scale(1.0f);
    // The waits resume where they stopped: the call needs about 0.25 s more and the routine about
    // 0.75 s, so 1.5 s covers both.
    game.run_for(1.5);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_GT(probe.ticks, ticks);
}

TEST(Gameover, NextLoadsTheFollowingLevelsScene)
{
    auto game = boot_mission();
    Constants::currentlevel = 1;
    // The list is filled beforehand so that the check for an empty one proves that Next clears the
    // choice made for the previous level.
    Constants::SelectedAnimals = {{2}, {1}};
    open_menu(game).LevelCompleteCall();
    game.step();
    ASSERT_TRUE(game.click("Gameover/Panel/NextButton"));
    // The level number has already moved when the click returns, whereas the scene is looked at
    // only after another step.
    EXPECT_EQ(Constants::currentlevel, 2);
    EXPECT_TRUE(Constants::SelectedAnimals.empty());
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "Story Hunting");
    EXPECT_FALSE(game.find("Gameover"));
}

TEST(Gameover, NextAfterTheLastLevelOfTheMapOpensTheLevelList)
{
    auto game = boot_mission();
    Constants::currentlevel = 2;
    Gameover& menu = open_menu(game);
    menu.LevelCompleteCall();
    game.step();
    menu.Next();
    // With no following level the number must stay at 2, or the game would point at a level the
    // map does not have.
    EXPECT_EQ(Constants::currentlevel, 2);
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "LevelSelection");
    EXPECT_TRUE(game.logged("last of the map"));
    // Reaching the end of a map is an ordinary outcome: it is logged, but not as an error.
    EXPECT_EQ(game.error_count(), 0u);
}

// Each map has its own catalogue: Next follows the one of the map in use, so the
// industry map's level 2 comes after its level 1, and its last level leads back to
// the level list.
TEST(Gameover, NextUsesTheCatalogueOfTheMapBeingPlayed)
{
    struct Case {
        std::string map_key;
        int level;
        std::string scene;
    };
    // The rows show that this map ends after level 2 or 3 depending on the key. Level 1 leads to
    // "Story Hunting" in one catalogue and to "Night Forest" in the other, so using the wrong
    // catalogue shows at once.
    for (const Case& c : std::vector<Case>{{"UnlockLeveld", 1, "Story Hunting"},
                                           {"UnlockLeveli", 1, "Night Forest"},
                                           {"UnlockLeveli", 2, "Snow"},
                                           {"UnlockLeveli", 3, "LevelSelection"}}) {
        auto game = boot_mission();
        Constants::Key_ModeSelection = c.map_key;
        Constants::currentlevel = c.level;
        Gameover& menu = open_menu(game);
        menu.LevelCompleteCall();
        game.step();
        menu.Next();
        game.step();
        EXPECT_EQ(game.engine().scenes().active_scene_name(), c.scene) << c.map_key << " level " << c.level;
        // The value is 1 in each row, even for level 3, because nothing was stored before and a
        // completion moves progress by a single step.
        EXPECT_EQ(engine::Prefs::get_int(c.map_key), 1) << "progress goes to the map played";
        EXPECT_EQ(engine::Prefs::get_int(c.map_key == "UnlockLeveli" ? "UnlockLeveld" : "UnlockLeveli"), 0);
    }
}

TEST(Gameover, WithoutACatalogueNextGoesToTheMainMenu)
{
    auto game = boot_mission();
    Constants::currentlevel = 1;
    game.expect_error("no level catalogue");
    Gameover& menu = open_menu(game);
    // The catalogue is taken away before the completion call, so both that call and Next have to
    // cope without it.
    menu.LevelData = nullptr;
    menu.LevelCompleteCall();
    menu.Next();
    game.step();
    // Without a catalogue it is unknown whether a next level exists, so the level number is left
    // alone.
    EXPECT_EQ(Constants::currentlevel, 1);
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "MainMenu");
    EXPECT_TRUE(game.logged_error("no level catalogue"));
    EXPECT_TRUE(game.logged_error("Next: going to the main menu instead"));
}

TEST(Gameover, ButtonsLoadTheirScenes)
{
    struct Case {
        const char* button;
        const char* scene;
        size_t loading_overlays;
    };
    const Case cases[] = {
        {"Gameover/Panel/MainMenu", "MainMenu", 1},
        {"Gameover/Panel/Restart", "Hud", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto game = boot_mission();
        Constants::currentlevel = 1;
        open_menu(game).LevelFailedCall();
        game.step();
        ASSERT_TRUE(game.click(c.button));
        // The overlays are counted before the next step, while the old scene is still there, and
        // Restart is expected to put up one more than the main menu button.
        EXPECT_EQ(count_named(game, "Loading"), c.loading_overlays);
        game.step();
        EXPECT_EQ(game.engine().scenes().active_scene_name(), c.scene);
        // For Restart this is the telling check: "Hud" was already the active scene, so the name
        // alone would not show that it was loaded again.
        EXPECT_FALSE(game.find("Gameover"));
    }
}

TEST(Gameover, SettingsOpenOverTheMenu)
{
    auto game = boot_mission();
    open_menu(game).LevelFailedCall();
    game.step();
    ASSERT_TRUE(game.click("Gameover/Panel/Settings"));
    game.step();
    EXPECT_TRUE(game.find("Settings"));
    EXPECT_TRUE(game.find("Gameover"));
}

TEST(Gameover, LevelClearMenuPaysWithoutUnlockingAndLevelFailMenuOnlyStopsTime)
{
    {
        auto game = boot_mission();
        Constants::currentlevel = 3;
        // Level 3 over a stored 2 would raise progress in the Gameover menu; here it has to stay
        // at 2.
        engine::Prefs::set_int(PrefKeys::UnlockLeveld, 2);
        engine::instantiate("Menus/LevelClearMenu");
        game.step();
        EXPECT_EQ(engine::Time::scale(), 0.0f);
        // Nothing was stored under this key before, so the balance is the reward itself: 3 times
        // 20 to 39, hence 60 to 117.
        int reward = engine::Prefs::get_int(PrefKeys::score);
        EXPECT_EQ(reward % 3, 0);
        EXPECT_GE(reward, 60);
        EXPECT_LT(reward, 120);
        EXPECT_EQ(text_of(game, "LevelClearMenu/Panel/Reward"), std::to_string(reward));
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::UnlockLeveld), 2);
    }
    {
        auto game = boot_mission();
        SniperMode::UIManager::InstantitatePrefab("LevelFailMenu");
        game.step();
        EXPECT_EQ(engine::Time::scale(), 0.0f);
        EXPECT_FALSE(engine::Prefs::has_key(PrefKeys::score));
    }
}

TEST(Gameover, EveryEndMenuUploadsTheKillRecordOnceWhenItShows)
{
    for (const char* menu : {"Menus/Gameover", "Menus/LevelClearMenu", "Menus/LevelFailMenu"}) {
        SCOPED_TRACE(menu);
        // The device id is fixed because it appears as the name in the uploaded record, which the
        // count below looks for.
        auto game = test::Harness::boot({.content = "tests/fixtures/mission", .values = {{"device.id", "dev-7"}}});
        game.load_scene("Hud");
        game.step();
        Constants::currentlevel = 4;
        engine::instantiate(menu);
        // The upload logs its record before sending it (the harness's record address
        // refuses it at once).
        EXPECT_TRUE(game.step_until([&] { return game.logged("Erro: "); }));
        // The extra frames give a second upload time to show up; counting straight after the first
        // would miss it.
        game.step(30);
        int uploads = 0;
        // rfind with position 0 can match only at the start of the line, so this counts lines that
        // begin with the record and not those that merely quote it.
        for (const auto& entry : game.log().entries())
            uploads += entry.line.rfind(R"({"name":"dev-7","level":"4",)", 0) == 0 ? 1 : 0;
        EXPECT_EQ(uploads, 1);
    }
}
