// The mission set-up of a hunting scene: the level's briefing and time limit, the
// clock that runs only while the mission is played and fails it at the end of the
// time, the kill targets of the story levels and of the contract container, the HUD
// counters that follow kills, level content held back until Play, the weapon the
// shop chose, and the rack's aim reaching the HUD's scope.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/animal_info.h"
#include "mission/game_manager.h"
#include "mission/gameover.h"
#include "mission/gui_controller.h"
#include "mission/mission_setup.h"
#include "mission/pause_panel.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The mode, level and map key are process-wide state that the scene's set-up reads, so they are
// written after the boot and before load_scene. The single step gives the scene its first frame,
// and the caller gets the game still at the briefing, with Play not yet pressed.
test::Harness start(GamePlayMode mode, int level, const std::string& map_key = "UnlockLeveld")
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 5, .values = {{"device.memory_mb", "4096"}}});
    Constants::CurrentSelectedMode = mode;
    Constants::currentlevel = level;
    Constants::Key_ModeSelection = map_key;
    game.load_scene("Timed Hunt");
    game.step();
    return game;
}

// The lookup is not checked, so the path must name an object that find can reach. As the wildlife
// test below shows, find does not return a switched-off object.
std::string text(test::Harness& game, const std::string& path) { return game.find(path)->get_component<engine::Text>()->text(); }

// The countdown text, shown or not.
std::string clock_text() { return SniperMode::GameManager::instance->timer->text(); }

size_t fail_menus() { return engine::find_all<SniperMode::LevelFailMenu>().size(); }

// Kills one animal the way a shot does: its damage component's death step.
void kill_one(test::Harness& game)
{
    // The step gives the new animal a frame before the damage message arrives. A failed ASSERT
    // leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    engine::GameObject* animal = engine::instantiate("Animals/Stag").get();
    ASSERT_NE(animal, nullptr);
    game.step();
    animal->send_message("ApplyDamage", 1000.0f);
}

TEST(MissionSetup, BriefingAndTimeComeFromTheLevelOfTheMapInUse)
{
    struct Case {
        GamePlayMode mode;
        int level;
        std::string map_key;
        std::string hint;
        int time_limit;
        std::vector<float> times;
    };
    // The limit is the entry of the times at level - 1: story level 2 of the first map takes 150
    // from {120, 150}, and the same level under the other map key takes 45 from {90, 45, 30}. The
    // contract brings its own briefing and a single time, stored in the slot of the level played
    // with a zero before it, hence {0, 40}.
    const std::vector<Case> cases = {
        {GamePlayMode::Story, 1, "UnlockLeveld", "Hunt 2 animals\nin the desert", 120, {120, 150}},
        {GamePlayMode::Story, 2, "UnlockLeveld", "Hunt 3 animals", 150, {120, 150}},
        {GamePlayMode::Story, 2, "UnlockLeveli", "Hunt 3 rabbits at night", 45, {90, 45, 30}},
        {GamePlayMode::ContractKilling, 2, "UnlockLeveld", "Hunt 3 animals for the contract", 40, {0, 40}},
    };
    for (const Case& c : cases) {
        auto game = start(c.mode, c.level, c.map_key);
        EXPECT_EQ(GUI_Controller::hint, c.hint) << c.map_key << " level " << c.level;
        EXPECT_EQ(GUI_Controller::time_Limit, c.time_limit);
        EXPECT_EQ(Constants::leveltime, c.times);
        EXPECT_EQ(text(game, "Canvas/Instructions/Title"), " Objectives");
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(MissionSetup, ALevelTheCatalogueLacksUsesTheScenesOwnBriefing)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 5});
    // Loading the scene is what logs these errors, so they have to be announced before load_scene.
    game.expect_error("no level 9");
    game.expect_error("no catalogue entry for level 9");
    game.expect_error("has no content for level 9");
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    Constants::currentlevel = 9;
    game.load_scene("Timed Hunt");
    game.step();
    EXPECT_TRUE(game.logged_error("no catalogue entry for level 9"));
    EXPECT_TRUE(game.logged_error("level catalogue LevelManager: no level 9"));
    EXPECT_EQ(GUI_Controller::hint, "Hunt 3 animals for the contract");
    // The list grows to reach the level played: level 9 gives nine slots, and the fallback time of
    // 40 sits in the last one, index 8.
    ASSERT_EQ(Constants::leveltime.size(), 9u);
    EXPECT_EQ(Constants::leveltime[8], 40.0f);
}

TEST(MissionSetup, TheClockRunsOnlyWhilePlayedAndTheTimeRunningOutFailsTheMissionOnce)
{
    auto game = start(GamePlayMode::Story, 2);
    // Five seconds of briefing must cost nothing: the text is still zero and the level's 150
    // seconds are untouched.
    game.run_for(5.0);
    EXPECT_EQ(clock_text(), "00:00") << "still during the briefing";
    EXPECT_EQ(Constants::leveltime[1], 150.0f);

    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    game.run_for(1.0);
    // One second off 150 leaves 149, which is 2 * 60 + 29.
    EXPECT_EQ(clock_text(), "02:29");

    engine::instantiate("Menus/PauseMenu");
    game.run_for(10.0);
    EXPECT_EQ(clock_text(), "02:29") << "paused";
    engine::find_first<SniperMode::PausePanel>()->Resume();
    game.step();

    // The clock counts down this very entry, so writing to it moves the clock. Four seconds fit
    // inside the five that step_until allows.
    Constants::leveltime[1] = 4.0f; // the last seconds
    ASSERT_TRUE(game.step_until([] { return fail_menus() > 0; }, 5.0));
    // The mission may fail with up to a second still on the clock, so the check does not insist on
    // zero.
    EXPECT_LE(Constants::leveltime[1], 1.0f);
    EXPECT_TRUE(GUI_Controller::gameover) << "the clock has stopped";
    // Game time has to move for the next five seconds to prove anything: a clock that was still
    // running would then open a second menu.
    engine::Time::set_scale(1.0f); // as the settings panel over the menu would
    game.run_for(5.0);
    EXPECT_EQ(fail_menus(), 1u);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(MissionSetup, TheClockStopsOnceTheKillTargetIsReached)
{
    auto game = start(GamePlayMode::ContractKilling, 1);
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    // Level 1 uses slot 0. Three seconds is more than the kills need, but less than the 2.5 and up
    // to 2 seconds waited below, so a clock left running would show up as a fail menu in one of
    // the two checks.
    Constants::leveltime[0] = 3.0f;
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(kill_one(game));
    game.run_for(2.5);
    EXPECT_EQ(fail_menus(), 0u) << "the last kill stopped the clock";
    ASSERT_TRUE(game.step_until([] { return !engine::find_all<Gameover>().empty(); }, 2.0));
    EXPECT_EQ(fail_menus(), 0u);
}

// Story targets are the level + 1, the contract container's its own; the HUD's
// counters follow every kill.
TEST(MissionSetup, KillTargetsEndTheMissionAndTheHudCountsEveryKill)
{
    struct Case {
        GamePlayMode mode;
        int level;
        int target;
    };
    // The contract is played at level 4 so that the two rules differ: level + 1 would give 5,
    // while its container asks for 3. Story level 1 gives 2.
    for (const Case& c : {Case{GamePlayMode::Story, 1, 2}, Case{GamePlayMode::ContractKilling, 4, 3}}) {
        auto game = start(c.mode, c.level);
        game.run_for(0.2);
        ASSERT_EQ(Constants::EnemyCounter, c.target);
        // TotalKills starts at the target, not at zero, while the HUD's killed text counts up from
        // 1.
        EXPECT_EQ(Constants::TotalKills, c.target);
        ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
        EXPECT_EQ(text(game, "Canvas/Gameplay/EnemyLeft"), "Animals Left : " + std::to_string(c.target));
        // With a target of 3 the first kill shows "1" killed and 2 left, and the third shows "3"
        // and 0. The texts are read right after the damage message, without another step, so they
        // must change with the kill itself.
        for (int kill = 1; kill <= c.target; ++kill) {
            ASSERT_NO_FATAL_FAILURE(kill_one(game));
            EXPECT_EQ(text(game, "Canvas/Gameplay/TotalKilled"), std::to_string(kill));
            EXPECT_EQ(text(game, "Canvas/Gameplay/EnemyLeft"), "Animals Left : " + std::to_string(c.target - kill));
        }
        // The completion menu comes some time after the last kill, so the test steps towards it
        // instead of looking at once.
        ASSERT_TRUE(game.step_until([] { return !engine::find_all<Gameover>().empty(); }, 4.0)) << "mode " << int(c.mode);
        EXPECT_EQ(engine::find_first<Gameover>()->Title->text(), "Mission Complete");
    }
}

TEST(MissionSetup, LevelContentHeldBackUntilPlay)
{
    auto game = start(GamePlayMode::Story, 1);
    game.run_for(3.0);
    ASSERT_TRUE(game.find("StoryMode/Level1")->active_self());
    // The level itself is already active and only its second child is held back. It is reached by
    // index because find does not return inactive objects.
    EXPECT_FALSE(game.find("StoryMode/Level1")->transform().child(1)->game_object().active_self()) << "no wildlife in the briefing";
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    // Play has been pressed but no frame has run since, so the content is still waiting when the
    // pause begins. It must neither appear during the pause nor set time going again.
    engine::instantiate("Menus/PauseMenu"); // paused in the same frame
    game.step(3);
    EXPECT_FALSE(game.find("StoryMode/Level1/Wildlife")) << "held back while paused";
    EXPECT_EQ(engine::Time::scale(), 0.0f) << "and the pause holds";
    engine::find_first<SniperMode::PausePanel>()->Resume();
    game.step(2);
    EXPECT_TRUE(game.find("StoryMode/Level1/Wildlife"));
}

// The mode container's set-up arms the rack with the owned guns and carries the one
// the shop left shown; an unowned choice leaves the first owned gun.
TEST(MissionSetup, TheRackCarriesTheWeaponChosenInTheShop)
{
    struct Case {
        GamePlayMode mode;
        int chosen;
        int carried;
    };
    // Only gun 2 is bought here. Choosing it carries it in both modes, while choosing gun 1, which
    // is not owned, falls back to gun 0.
    for (const Case& c : {Case{GamePlayMode::Story, 2, 2}, Case{GamePlayMode::ContractKilling, 2, 2}, Case{GamePlayMode::Story, 1, 0}}) {
        auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 5});
        // Ownership and the shop's choice must be in place before the scene loads, so this test
        // boots by hand: start() would load the scene first.
        engine::Prefs::set_int(PrefKeys::Ar(2), 2);
        Constants::CurrentSelectedMode = c.mode;
        Constants::currentcar = c.chosen;
        game.load_scene("Timed Hunt");
        game.run_for(0.3);
        auto* rack = game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>();
        EXPECT_EQ(rack->selected_index(), c.carried) << "mode " << int(c.mode) << ", chosen " << c.chosen;
        EXPECT_TRUE(rack->gun(2)->owned);
        EXPECT_FALSE(rack->gun(1)->owned);
        EXPECT_EQ(Constants::CurrentSelectedMode, c.mode);
    }
}

TEST(MissionSetup, AimingSwitchesTheScopeAndTheCrosshair)
{
    auto game = start(GamePlayMode::Story, 1);
    game.run_for(0.3);
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    // The tap takes effect in the step that follows it. The same button toggles the aim, so the
    // second tap must bring the crosshair back and hide the scope.
    game.input().tap_key(engine::Key::Mouse1);
    game.step();
    EXPECT_TRUE(game.find("Canvas/Gameplay/Zoom"));
    EXPECT_FALSE(game.find("Canvas/Gameplay/CrossHair"));
    game.input().tap_key(engine::Key::Mouse1);
    game.step();
    EXPECT_FALSE(game.find("Canvas/Gameplay/Zoom"));
    EXPECT_TRUE(game.find("Canvas/Gameplay/CrossHair"));
}

TEST(MissionSetup, AHitAnimalShowsItsKindAndDistanceAndAPredatorIsAnnounced)
{
    auto game = start(GamePlayMode::Story, 1);
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    engine::GameObject* animal = &game.engine().create_object("Lion");
    animal->transform().set_position({0.0f, 1.6f, 12.25f}); // 12.25 ahead of the eye
    auto& info = animal->add_component<AnimalInfo>();
    info.Kind = SniperMode::Animals::LION;
    info.Alert = true;
    // Kind and Alert are filled in before this step, so the announcement made in it already names
    // the right animal.
    game.step();
    EXPECT_EQ(text(game, "Canvas/Gameplay/Alert/Label"), "LION is Coming");
    // The hit is reported at once, with no step in between. The distance shown is not the raw one:
    // 12.25 doubled is 24.5, and the text reads 24.
    animal->send_message("ApplyDamage", 10.0f);
    EXPECT_EQ(text(game, "Canvas/Gameplay/InfoJpeg/Kind"), "LION");
    EXPECT_EQ(text(game, "Canvas/Gameplay/InfoText"), "24 M");
}

} // namespace
