// The mission clock and its warning sound, and the small checks of the scene's
// state holder.
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/prefs/pref_store.h"
#include "mission/gui_controller.h"
#include "state/coins.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

test::Harness boot_hud()
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3, .values = {{"device.memory_mb", "4096"}}});
    game.load_scene("Hud");
    game.step();
    return game;
}

// Usable only once a scene with the controller has been loaded, as it dereferences the static
// pointer to it.
GUI_Controller& controller() { return *GUI_Controller::This; }

} // namespace

TEST(GuiController, StartsIdleWithTheMissionStoppedAndTimeRunning)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3});
    // Each static is set to the opposite of what is expected, and time is stopped, so the checks
    // pass only if loading the scene resets them all.
    GUI_Controller::gameover = false;
    GUI_Controller::pause = true;
    GUI_Controller::timerstop = true;
    engine::Time::set_scale(0.0f);
    game.load_scene("Hud");
    game.step();
    EXPECT_TRUE(GUI_Controller::gameover);
    EXPECT_FALSE(GUI_Controller::pause);
    EXPECT_FALSE(GUI_Controller::timerstop);
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_TRUE(controller().start);
    EXPECT_EQ(GUI_Controller::hint, "Testing ");
    EXPECT_EQ(GUI_Controller::SceneToLoad, "Desert Hunting");
    EXPECT_EQ(GUI_Controller::time_Limit, 120);
}

TEST(GuiController, ClockCountsWholeGameSecondsFromPlayAndStandsStillWhenStopped)
{
    auto game = boot_hud();
    game.run_for(2.5); // before play the clock only remembers the second
    EXPECT_EQ(controller().timeCount, 0);
    // The remembered value is the whole second of game time: 2.5 s gives 2.
    EXPECT_EQ(controller().a, 2);

    controller().overmethod();
    // Play starts at about 2.5 s and ends at about 5.5 s. The seconds 3, 4 and 5 begin in between,
    // so three are taken off the 120.
    game.run_for(3.0);
    EXPECT_EQ(controller().timeCount, 120 - 3);

    engine::Time::set_scale(0.0f); // game time stands still
    game.run_for(5.0);
    EXPECT_EQ(controller().timeCount, 117);

    engine::Time::set_scale(1.0f);
    // Time runs again at this point, so it is the failed mission alone that holds the clock at
    // 117.
    controller().MissionFailed();
    game.run_for(4.0);
    EXPECT_EQ(controller().timeCount, 117);
}

TEST(GuiController, WarningSoundFollowsTheLastSecondsOnlyWhenEffectsAreOn)
{
    auto game = boot_hud();
    engine::Prefs::set_int(PrefKeys::FX, 1);
    // The limit is set before overmethod, since the clock starts from it when play begins.
    GUI_Controller::time_Limit = 6;
    engine::GameObject* warning = controller().timeraudio.get();
    controller().overmethod();

    game.run_for(1.2); // 5 seconds left
    EXPECT_FALSE(warning->active_self());
    // About 2.2 s of play have passed, so 6 has gone down to 4. The warning is still off at 5,
    // which places its start just below that.
    game.run_for(1.0); // 4 left
    EXPECT_TRUE(warning->active_self());

    GUI_Controller::pause = true; // a pause menu is open
    // The warning's switch is updated as frames run, so each change of pause needs a step before
    // it can be seen.
    game.step();
    EXPECT_FALSE(warning->active_self());
    GUI_Controller::pause = false;
    game.step();
    EXPECT_TRUE(warning->active_self());

    // The clock does not stop at 0: after roughly 7.2 s of play it stands at -1.
    game.run_for(5.0); // below 0: silent again
    EXPECT_LT(controller().timeCount, 0);
    EXPECT_FALSE(warning->active_self());
}

TEST(GuiController, WithEffectsNotOnTheWarningSoundIsLeftAlone)
{
    // -1 leaves the key absent, and 2 shows that only a stored 1 turns effects on, not just any
    // value other than 0.
    for (int fx : {-1, 0, 2}) {
        SCOPED_TRACE("FX " + std::to_string(fx));
        auto game = boot_hud();
        if (fx >= 0)
            engine::Prefs::set_int(PrefKeys::FX, fx);
        GUI_Controller::time_Limit = 3;
        engine::GameObject* warning = controller().timeraudio.get();
        // The warning is switched on by hand, so a controller that still managed it would have to
        // switch it off once the clock drops below 0, which the eight seconds reach.
        warning->set_active(true);
        controller().overmethod();
        for (int second = 0; second < 8; ++second) {
            game.run_for(1.0);
            EXPECT_TRUE(warning->active_self()) << "after " << second + 1 << " s";
        }
        EXPECT_LT(controller().timeCount, 0);
    }
}

TEST(GuiController, EarningsAndLevelChecksWriteOnlyAboveTheirReference)
{
    auto game = boot_hud();
    Coins::earning = 600;
    // Equal is not enough: 600 against 600 writes nothing, 601 does.
    controller().earnings(600);
    EXPECT_FALSE(engine::Prefs::has_key(PrefKeys::Score));
    controller().earnings(601);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Score), 601);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 0); // the spendable currency is another key

    // The level follows the same strict rule, so a level equal to the saved one leaves the key
    // absent.
    controller().level = 1; // savedlevel is 1
    controller().CheckLevel();
    EXPECT_FALSE(engine::Prefs::has_key(PrefKeys::LastLevel));
    controller().level = 2;
    controller().CheckLevel();
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::LastLevel), 2);
}
