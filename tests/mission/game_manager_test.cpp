// The mission controllers: the level switched on 0.1 s after the first frame and the
// kill target (level + 1 in hunting mode, the level at top level), the play-mode
// dispatch, the audio switches, weapon ownership and wave rewards, and the dormant
// countdown.
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/media/audio.h"
#include "engine/media/media_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/game_manager.h"
#include "mission/gameover.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// No scene is loaded here, because the controllers read Constants and Prefs as a scene comes up,
// so a test must fill them between this call and load_scene. The fixed seed makes random choices
// repeat from run to run.
test::Harness boot()
{
    return test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3, .values = {{"device.memory_mb", "4096"}}});
}

// Gives false both for an object that is switched off and for a path that finds nothing, so an
// EXPECT_FALSE on it does not prove that the object exists.
bool active(test::Harness& game, const std::string& path)
{
    engine::GameObject* o = game.engine().find(path);
    return o && o->active_in_hierarchy();
}

// Levels are inactive children of the container: find them through it.
bool level_active(test::Harness& game, size_t index)
{
    engine::GameObject* levels = game.find("StoryMode");
    // The index counts from 0, so level 1 is child 0. A missing container or child also yields
    // false, and active_self reads the level's own switch without regard to its parents.
    return levels && levels->transform().child(index) && levels->transform().child(index)->game_object().active_self();
}

// A text under the canvas, whose gameplay panel is inactive before play.
std::string text_at(test::Harness& game, const std::string& path)
{
    engine::GameObject* canvas = game.find("Canvas");
    // The search starts at the canvas, so the first part of the path is cut off:
    // "Canvas/Gameplay/EnemyLeft" becomes "Gameplay/EnemyLeft". A path without a slash stays
    // whole, since npos + 1 wraps to 0.
    engine::Transform* at = canvas ? canvas->transform().find(path.substr(path.find('/') + 1)) : nullptr;
    engine::Text* t = at ? at->game_object().get_component<engine::Text>() : nullptr;
    // The marker keeps a missing text apart from an empty one, so a comparison with "" fails when
    // the object is not there, and the failure names the path.
    return t ? t->text() : "<no text at " + path + ">";
}

TEST(HuntingGameManager, StoryLevelIsSwitchedOnAfterATenthOfASecondWithTargetLevelPlusOne)
{
    struct Case {
        int level;
        int target;
    };
    for (Case c : {Case{1, 2}, Case{2, 3}}) {
        SCOPED_TRACE(c.level);
        auto game = boot();
        Constants::CurrentSelectedMode = GamePlayMode::Story;
        Constants::currentlevel = c.level;
        // 7 and 9 match neither expected target (2 and 3), so any early or missing write to the
        // counters shows.
        Constants::EnemyCounter = 7;
        Constants::TotalKills = 9;
        game.load_scene("Desert Hunting");
        // The single frame lets the controller start and schedule its call; the 0.1 s run further
        // down is what lets that call happen.
        game.step();
        EXPECT_EQ(Constants::EnemyCounter, 7) << "nothing is set before the delayed call";
        EXPECT_FALSE(level_active(game, 0));
        game.run_for(0.1);
        EXPECT_EQ(Constants::EnemyCounter, c.target);
        EXPECT_EQ(Constants::TotalKills, c.target) << "the failure menu counts kills from the target";
        // Together the two checks say that exactly the chosen level is on: level 1 is child 0 and
        // level 2 is child 1.
        EXPECT_EQ(level_active(game, 0), c.level == 1);
        EXPECT_EQ(level_active(game, 1), c.level == 2);
        EXPECT_EQ(text_at(game, "Canvas/Gameplay/EnemyLeft"), "Animals Left : " + std::to_string(c.target));
        EXPECT_EQ(SniperMode::GameManager::instance.get(), engine::find_first<SniperMode::GameManager>());
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(HuntingGameManager, PlayModeChoosesTheContainer)
{
    struct Case {
        GamePlayMode mode;
        bool endless;
        bool zombie;
    };
    // The last two rows expect neither container, so these modes must not fall through to one of
    // the others.
    for (Case c : {Case{GamePlayMode::ContractKilling, true, false}, Case{GamePlayMode::Zombie, false, true},
                   Case{GamePlayMode::FreeHunting, false, false}, Case{GamePlayMode::EndlessRunning, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto game = boot();
        Constants::CurrentSelectedMode = c.mode;
        Constants::EnemyCounter = 7;
        game.load_scene("Desert Hunting");
        // Half a second is well past the 0.1 s delay, so a level switch scheduled by mistake would
        // have happened by now.
        game.run_for(0.5);
        EXPECT_EQ(active(game, "EndlessMode"), c.endless);
        EXPECT_EQ(active(game, "ZombieMode"), c.zombie);
        EXPECT_FALSE(level_active(game, 0)) << "no story level outside Story mode";
        EXPECT_EQ(Constants::EnemyCounter, 7) << "the counter keeps the value it had before the scene";
        EXPECT_EQ(text_at(game, "Canvas/Gameplay/EnemyLeft"), "");
    }
}

TEST(HuntingGameManager, LevelWithoutContentIsAContentErrorAndSetsNothing)
{
    // A level number past the scene's content must leave everything as it was: the error is
    // logged, the counter stays at 7 and neither existing level is switched on in its place.
    auto game = boot();
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    Constants::currentlevel = 3; // the scene holds two levels
    Constants::EnemyCounter = 7;
    game.load_scene("Desert Hunting");
    game.run_for(0.5);
    EXPECT_TRUE(game.logged_error("no content for level 3"));
    EXPECT_EQ(Constants::EnemyCounter, 7);
    EXPECT_FALSE(level_active(game, 0));
    EXPECT_FALSE(level_active(game, 1));
}

TEST(StoryGameManager, LevelThreeSetsTargetAndTotalToThreeAndRunsInStoryMode)
{
    auto game = boot();
    // A mode other than Story is set on purpose, so the check after the first frame passes only if
    // the controller itself overwrites it.
    Constants::CurrentSelectedMode = GamePlayMode::FreeHunting;
    Constants::currentlevel = 3;
    game.load_scene("Story Hunting");
    game.step();
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::Story);
    EXPECT_TRUE(active(game, "SceneData"));
    EXPECT_EQ(game.find("Player"), nullptr) << "the player comes with the level";
    game.run_for(0.1);
    // Here the target is the level number itself, 3, where the hunting controller would give 3 + 1
    // = 4.
    EXPECT_EQ(Constants::EnemyCounter, 3);
    EXPECT_EQ(Constants::TotalKills, 3);
    EXPECT_TRUE(active(game, "Player"));
    EXPECT_TRUE(level_active(game, 2));
    EXPECT_FALSE(level_active(game, 0));
    EXPECT_EQ(GameManager::instance.get(), engine::find_first<GameManager>());
}

TEST(StoryGameManager, GunsAreOwnedWhenTheirKeyHoldsTheirIndex)
{
    auto game = boot();
    // Gun 1 holds its own index and counts as owned, while gun 2 holds 5 and does not. Gun 0 gets
    // no key and is owned all the same, which fits an absent key reading as 0, its index.
    engine::Prefs::set_int(PrefKeys::unlockcar(1), 1);
    engine::Prefs::set_int(PrefKeys::unlockcar(2), 5);
    game.load_scene("Story Hunting");
    game.step();
    auto* rack = game.engine().find("GameManager")->get_component<GameManager>()->wapon.get();
    ASSERT_NE(rack, nullptr);
    std::vector<bool> owned;
    // Inactive children are included because the order and number of guns must match the whole
    // rack, not just the gun in hand.
    for (auto* gun : rack->get_components_in_children<engine::Gun>(engine::ChildSearch::IncludeInactive))
        owned.push_back(gun->owned);
    EXPECT_EQ(owned, (std::vector<bool>{true, true, false}));
}

TEST(StoryGameManager, WaveRewardsGoToOwnedGunsButTheLastAndToThePlayerUncapped)
{
    auto game = boot();
    engine::Prefs::set_int(PrefKeys::unlockcar(2), 2); // the last gun is owned, yet gets nothing
    game.load_scene("Story Hunting");
    // The player arrives with the level after 0.1 s, so a shorter run would leave nothing to find
    // under "Player" below.
    game.run_for(0.2);
    auto* manager = engine::find_first<GameManager>();
    ASSERT_NE(manager, nullptr);
    std::vector<engine::Gun*> guns = manager->wapon->get_components_in_children<engine::Gun>(engine::ChildSearch::IncludeInactive);
    ASSERT_EQ(guns.size(), 3u);
    manager->AddAmmo(2);
    // The sum is the gun's starting rounds plus the reward: an argument of 2 brings 20 rounds.
    EXPECT_EQ(guns[0]->spare_ammo, 10 + 20);
    EXPECT_EQ(guns[1]->spare_ammo, 20) << "not owned";
    EXPECT_EQ(guns[2]->spare_ammo, 2) << "the last child is left out";

    auto* player = game.find("Player")->get_component<engine::FirstPersonPlayer>();
    manager->Addhealth(5);
    // An argument of 5 brings 25 points, so 80 becomes 105. The reward is not clamped to the
    // maximum, and a clamp added to it would break this check.
    EXPECT_FLOAT_EQ(player->hit_points, 80.0f + 25.0f) << "above the player's maximum of 100";

    // A rack of one gun: that gun is the last child.
    engine::destroy(manager->wapon->transform().child(1)->game_object());
    // This index relies on the gun destroyed just above keeping its place among the children until
    // the next step; if it left at once, the third gun would already be child 1.
    engine::destroy(manager->wapon->transform().child(2)->game_object());
    game.step();
    manager->AddAmmo(3);
    // Still the 30 from the first reward: the remaining gun is owned, but being the last child
    // outweighs that.
    EXPECT_EQ(guns[0]->spare_ammo, 30);
}

TEST(HuntingGameManager, WaveRewardsDoNothing)
{
    auto game = boot();
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    game.load_scene("Desert Hunting");
    game.run_for(0.2);
    auto* manager = engine::find_first<SniperMode::GameManager>();
    auto* player = game.find("Player")->get_component<engine::FirstPersonPlayer>();
    std::vector<engine::Gun*> guns = manager->wapon->get_components_in_children<engine::Gun>(engine::ChildSearch::IncludeInactive);
    // The same two calls raise ammunition and health in the story scene; here the values that
    // follow are simply the ones the scene starts with.
    manager->AddAmmo(4);
    manager->Addhealth(4);
    EXPECT_EQ(guns[0]->spare_ammo, 20);
    EXPECT_EQ(guns[1]->spare_ammo, 9);
    EXPECT_FLOAT_EQ(player->hit_points, 100.0f);
}

TEST(GameManager, StoredMusicAndSoundSwitchesApplyOnlyWhenTheyExist)
{
    struct Case {
        const char* scene;
        int music;  // -1: key absent
        int sound;  // -1: key absent
        float music_volume;
        float listener_volume;
    };
    // 0.6 is the music volume the scene brings along and stays when the key is absent, whereas a
    // stored 0 or 1 replaces it with 0.0 or 1.0. Rows with just one key present show that the two
    // switches do not affect each other.
    for (Case c : {Case{"Desert Hunting", -1, -1, 0.6f, 1.0f}, Case{"Desert Hunting", 0, 0, 0.0f, 0.0f},
                   Case{"Story Hunting", 1, -1, 1.0f, 1.0f}, Case{"Story Hunting", -1, 0, 0.6f, 0.0f}}) {
        SCOPED_TRACE(std::string(c.scene) + " music " + std::to_string(c.music) + " sound " + std::to_string(c.sound));
        auto game = boot();
        // The key is left unwritten for -1, because an absent key and a stored 0 have different
        // results: the first keeps the scene's volume, the second silences it.
        if (c.music >= 0)
            engine::Prefs::set_int(PrefKeys::music, c.music);
        if (c.sound >= 0)
            engine::Prefs::set_int(PrefKeys::Sound, c.sound);
        game.load_scene(c.scene);
        game.step();
        auto* music = game.find("GameManager")->get_component<engine::AudioSource>();
        // The music switch acts on this one source, while the sound switch acts on the listener
        // and so on everything that is heard.
        EXPECT_FLOAT_EQ(music->volume, c.music_volume);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.listener_volume);
    }
}

TEST(GameManager, CountdownShowsMinutesAndSecondsThenOpensTheFailureMenuOnce)
{
    // Fractions are cut off, not rounded: 125.9 s is 2 minutes and 5.9 seconds and reads 02:05,
    // and 59.99 s reads 00:59 instead of 01:00.
    EXPECT_EQ(internal_mission::MissionController::countdown_text(61.48f), "01:01");
    EXPECT_EQ(internal_mission::MissionController::countdown_text(125.9f), "02:05");
    EXPECT_EQ(internal_mission::MissionController::countdown_text(59.99f), "00:59");

    auto game = boot();
    Constants::CurrentSelectedMode = GamePlayMode::FreeHunting;
    Constants::currentlevel = 2;
    // Times are stored by level number minus one, so level 2 counts down the second entry, 61.5.
    Constants::leveltime = {90.0f, 61.5f};
    game.load_scene("Desert Hunting");
    game.step();
    auto* manager = engine::find_first<SniperMode::GameManager>();
    // The test calls the countdown by hand. One call takes off one frame, 1/60 s, which leaves
    // about 61.483 s and the text 01:01.
    manager->Timer();
    EXPECT_NEAR(Constants::leveltime[1], 61.5f - 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(manager->minutes, 1);
    EXPECT_EQ(text_at(game, "Canvas/Gameplay/Timer"), "01:01");

    // At 1.0 the countdown is over. The second call must find the flag set by the first; without
    // it every further frame would open another menu.
    Constants::leveltime[1] = 1.0f;
    manager->Timer();
    manager->Timer();
    game.step();
    EXPECT_TRUE(manager->once);
    EXPECT_EQ(engine::find_all<SniperMode::LevelFailMenu>().size(), 1u) << "opened once";
    EXPECT_EQ(text_at(game, "Canvas/Gameplay/Timer"), "01:01") << "the text keeps its last value";
    // The finishing calls subtract nothing, so the time stays exactly where it was set.
    EXPECT_FLOAT_EQ(Constants::leveltime[1], 1.0f);
}

TEST(GameManager, CountdownWithoutATimeForTheLevelIsAContentError)
{
    auto game = boot();
    Constants::CurrentSelectedMode = GamePlayMode::FreeHunting;
    Constants::currentlevel = 2;
    // With a single entry there is no index 1 for level 2, so the countdown has to report the gap
    // before it reads the list.
    Constants::leveltime = {90.0f};
    game.load_scene("Desert Hunting");
    game.step();
    engine::find_first<SniperMode::GameManager>()->Timer();
    EXPECT_TRUE(game.logged_error("no time for level 2"));
    EXPECT_EQ(text_at(game, "Canvas/Gameplay/Timer"), "00:00");
}

} // namespace
