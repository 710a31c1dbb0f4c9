// The run-wide blackboard's starting values, the second currency's holder and the
// catalogue's level lookup.
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "state/coins.h"
#include "state/constants.h"
#include "state/level_manager.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

TEST(Constants, StartWithTheGamesInitialValuesInEveryRun)
{
    // Two boots in one process: the first turn ends by changing some values, and the second must
    // read the starting ones again, which rests on the statics being reset by boot().
    for (int run = 0; run < 2; ++run) {
        auto game = test::Harness::boot();
        EXPECT_EQ(Constants::Key_LevelLockDesert, "UnlockLeveld");
        EXPECT_EQ(Constants::Key_LevelLockIndustry, "UnlockLeveli");
        EXPECT_EQ(Constants::Key_ModeSelection, "UnlockLeveld");
        EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::EndlessRunning);
        EXPECT_EQ(Constants::currentlevel, 1);
        EXPECT_EQ(Constants::EnemyCounter, 0);
        EXPECT_EQ(Constants::TotalKills, 0);
        EXPECT_TRUE(Constants::SelectedAnimals.empty());
        EXPECT_TRUE(Constants::leveltime.empty());
        EXPECT_EQ(Constants::scenetoload, 0);
        EXPECT_FALSE(Constants::hurdle);
        // What one run changes, the next run does not see.
        Constants::currentlevel = 7;
        // The selection starts equal to the desert key, so switching it to the industry key is a
        // change the second turn would notice.
        Constants::Key_ModeSelection = Constants::Key_LevelLockIndustry;
        Constants::SelectedAnimals.push_back({3});
    }
    // Pins the numbers behind the names: an enumerator inserted ahead of either would shift its
    // value and fail here.
    EXPECT_EQ(static_cast<int>(GamePlayMode::Story), 0);
    EXPECT_EQ(static_cast<int>(GamePlayMode::EndlessRunning), 4);
}

TEST(Coins, StoredZeroBecomesSixHundredAndTheMirrorFollowsAFrameLater)
{
    auto game = test::Harness::boot();
    // Neither 0 nor 600, so the 600 read later can only have been copied from the store.
    Coins::earning = 5;
    game.engine().create_object("Coins").add_component<Coins>();
    game.step();
    // The first frame finds a stored zero and writes 600 to the store; the mirror is compared only
    // after the second.
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Earnings), 600);
    game.step();
    EXPECT_EQ(Coins::earning, 600);

    engine::Prefs::set_int(PrefKeys::Earnings, 250);
    game.step();
    EXPECT_EQ(Coins::earning, 250);
}

TEST(Coins, AStoredBalanceIsCopiedOnTheFirstFrame)
{
    auto game = test::Harness::boot();
    // Stored before the component exists, so its first frame already finds 90 and must not replace
    // it with 600.
    engine::Prefs::set_int(PrefKeys::Earnings, 90);
    game.engine().create_object("Coins").add_component<Coins>();
    game.step();
    EXPECT_EQ(Coins::earning, 90);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Earnings), 90);
}

TEST(LevelCatalogue, LevelsAreCountedFromOneAndAMissingLevelIsAContentError)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission"});
    auto* catalogue = engine::load_asset<LevelManager>(LevelManager::catalogue_path);
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(catalogue->Levels.size(), 2u);
    EXPECT_EQ(catalogue->level(1)->SceneName, "Desert Hunting");
    EXPECT_EQ(catalogue->level(2)->SceneName, "Story Hunting");
    EXPECT_EQ(game.error_count(), 0u);
    // With two levels, 0 and 3 lie just outside either end and -1 is negative. logged_error also
    // marks each message as expected, or the harness would fail the test when it is destroyed.
    for (int missing : {0, 3, -1}) {
        EXPECT_EQ(catalogue->level(missing), nullptr);
        EXPECT_TRUE(game.logged_error("no level " + std::to_string(missing)));
    }
    EXPECT_EQ(catalogue, engine::load_asset<LevelManager>("LevelManager")); // one shared asset
}
