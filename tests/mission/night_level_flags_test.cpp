// The night-level flags: the flag of the level being played is set and every other
// night flag cleared, before the night-vision controller's first frame reads them.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "mission/level_controller.h"
#include "mission/night_level_flags.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets up the component on an inactive object so its fields are in place when it is
// created, as content does.
void write_flags(test::Harness& game, std::vector<NightLevelFlag> levels)
{
    auto& holder = game.engine().create_object("Night levels");
    holder.set_active(false);
    holder.add_component<NightLevelFlags>().Levels = std::move(levels);
    holder.set_active(true);
}

std::vector<std::string> flags_set()
{
    std::vector<std::string> set;
    for (const std::string& flag : NightLevelFlags::night_flags())
        if (engine::Prefs::get_int(flag) != 0)
            set.push_back(flag);
    return set;
}

TEST(NightLevelFlags, OnlyTheFlagOfTheLevelBeingPlayedIsSet)
{
    const std::vector<NightLevelFlag> levels = {{3, "Wolflevel6"}, {5, "Boarlevel5"}, {6, "Staglevel6"}};
    struct Case {
        GamePlayMode mode;
        int level;
        std::vector<std::string> set;
    };
    for (const Case& c : {Case{GamePlayMode::Story, 3, {"Wolflevel6"}}, Case{GamePlayMode::Story, 6, {"Staglevel6"}},
                          Case{GamePlayMode::Story, 4, {}}, Case{GamePlayMode::FreeHunting, 3, {}}}) {
        auto game = test::Harness::boot({});
        // Left over from an earlier night mission.
        engine::Prefs::set_int(PrefKeys::Wolflevel3, 1);
        engine::Prefs::set_int(PrefKeys::Boarlevel5, 1);
        Constants::CurrentSelectedMode = c.mode;
        Constants::currentlevel = c.level;
        write_flags(game, levels);
        EXPECT_EQ(flags_set(), c.set) << "level " << c.level;
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(NightLevelFlags, AFlagThatIsNoNightFlagIsReportedAndNotStored)
{
    auto game = test::Harness::boot({});
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    Constants::currentlevel = 2;
    game.expect_error("is not a night-level flag");
    write_flags(game, {{2, "score"}, {2, "Boarlevel7"}});
    EXPECT_TRUE(game.logged_error("\"score\" (level 2) is not a night-level flag"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 0);
    EXPECT_EQ(flags_set(), (std::vector<std::string> {"Boarlevel7"}));
}

// In a scene, the flags are written before the night-vision controller's first
// frame, so it shows the night of the level being played.
TEST(NightLevelFlags, TheNightControllerSeesTheFlagsOfTheLevelBeingPlayed)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission"});
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    Constants::currentlevel = 2;
    engine::Prefs::set_int(PrefKeys::Wolflevel3, 1); // from another level
    game.load_scene("Night Levels");
    game.step();
    auto* controller = engine::find_first<LevelController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->Boarlevel5->active_self());
    EXPECT_FALSE(controller->Wolflevel3->active_self());
}

} // namespace
