// The shipped desert map played headless: every level brings its own briefing, kill
// target, time and animals; the contract container gives its target; a player who
// stands still in the lions' level is bitten until the mission fails.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/ui/text.h"
#include "mission/gameover.h"
#include "mission/gui_controller.h"
#include "mission/hunted_character.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Plays the desert scene in a chosen mode and level with a fixed seed. Mode and level are static,
// and they are set after the boot and before the scene loads, so the scene starts with them. Each
// test begins in the briefing, clicks Play and lets simulated time pass before it looks at the
// target, the living animals or the game-over panel.
test::Harness start(GamePlayMode mode, int level)
{
    auto game = test::Harness::boot({.content = "content", .seed = 9, .values = {{"device.memory_mb", "4096"}}});
    Constants::CurrentSelectedMode = mode;
    Constants::currentlevel = level;
    game.load_scene("Desert Hunting");
    game.step();
    return game;
}

size_t living_animals()
{
    size_t n = 0;
    for (auto* animal : engine::find_all<HuntedCharacter>())
        n += animal->is_dead() ? 0 : 1;
    return n;
}

TEST(DesertLevels, EachLevelHasItsOwnBriefingTargetTimeAndAnimals)
{
    // Sets drop duplicates, so their sizes count distinct values: all six briefings must differ,
    // while two of the times may repeat.
    std::set<std::string> briefings;
    std::set<float> times;
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto game = start(GamePlayMode::Story, level);
        briefings.insert(GUI_Controller::hint);
        // Levels count from 1 and the list from 0. The times are read after start(), once the
        // scene has loaded.
        times.insert(Constants::leveltime.at(static_cast<size_t>(level - 1)));
        game.run_for(3.0);
        EXPECT_EQ(living_animals(), 0u) << "nothing roams during the briefing";
        ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
        game.run_for(3.5);
        // Level 1 asks for 2 kills and level 6 for 7; nothing has been shot, so the counter still
        // holds the full target.
        EXPECT_EQ(Constants::EnemyCounter, level + 1);
        EXPECT_GE(living_animals(), 2u);
        EXPECT_EQ(game.error_count(), 0u);
    }
    EXPECT_EQ(briefings.size(), 6u);
    EXPECT_GE(times.size(), 4u);
}

TEST(DesertLevels, AContractHasATargetAndAnimals)
{
    auto game = start(GamePlayMode::ContractKilling, 3);
    // A story level 3 would ask for 4, so 5 shows that the contract brings its own target.
    EXPECT_EQ(Constants::EnemyCounter, 5);
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    game.run_for(3.5);
    EXPECT_GE(living_animals(), 2u);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(DesertLevels, LionsBiteAPlayerWhoStandsStillUntilTheMissionFails)
{
    auto game = start(GamePlayMode::Story, 3);
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    auto* player = game.find("Player")->get_component<engine::FirstPersonPlayer>();
    // The player gets no input, and the wait ends at the first Gameover or after 120 seconds.
    ASSERT_TRUE(game.step_until([] { return !engine::find_all<Gameover>().empty(); }, 120.0));
    EXPECT_LT(player->hit_points, 1.0f);
    EXPECT_EQ(engine::find_first<Gameover>()->Title->text(), "Mission Failed");
}

} // namespace
