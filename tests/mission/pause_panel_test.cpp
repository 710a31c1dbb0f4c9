// The pause menu: one per press of the HUD's pause button, game time and the
// mission clock stopped while it is open, and its buttons.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/kit/touch_input.h"
#include "mission/gui_controller.h"
#include "mission/pause_panel.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Runs one frame after loading, so the HUD's objects are live before a test touches them.
test::Harness boot_hud()
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3, .values = {{"device.memory_mb", "4096"}}});
    game.load_scene("Hud");
    game.step();
    return game;
}

size_t open_pause_menus(test::Harness& game) { return game.engine().find_all<SniperMode::PausePanel>().size(); }

// Counts the invokes that have come due, which shows whether scheduled time is moving. The
// registration below supplies the name "Call" that invoke is given.
class PauseClockProbe final : public engine::Behaviour {
public:
    int calls = 0;
    void Call() { ++calls; }
};
ENGINE_REGISTER(PauseClockProbe, "Test.PauseClockProbe") { r.method("Call", &PauseClockProbe::Call); }

} // namespace

TEST(PausePanel, EachPressOfThePauseButtonOpensOneMenu)
{
    auto game = boot_hud();
    game.step(3);
    EXPECT_EQ(open_pause_menus(game), 0u);
    engine::TouchInput::tap_button("Pause");
    game.step();
    EXPECT_EQ(open_pause_menus(game), 1u);
    game.step(5); // held or not, no new press
    EXPECT_EQ(open_pause_menus(game), 1u);
    // The first menu is still open, so another press stacks a second one rather than closing it.
    engine::TouchInput::tap_button("Pause");
    game.step();
    EXPECT_EQ(open_pause_menus(game), 2u);
}

TEST(PausePanel, FreezesTheMissionAndResumeRestoresIt)
{
    auto game = boot_hud();
    GUI_Controller& clock = *GUI_Controller::This;
    clock.overmethod();
    auto& probe = game.engine().create_object("Probe").add_component<PauseClockProbe>();
    // Due at 1.0 s, so it fires once within the 2.2 s run; the clock ticks twice in the same run,
    // down to 118.
    probe.invoke("Call", 1.0f);
    game.run_for(2.2);
    EXPECT_EQ(clock.timeCount, 118);

    engine::instantiate("Menus/PauseMenu");
    // Scheduled once the menu exists. With the time scale at 0 its 0.5 s never pass, however long
    // run_for goes on, so calls stays at 1 until Resume and reaches 2 in the second after it.
    probe.invoke("Call", 0.5f);
    game.step();
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_TRUE(GUI_Controller::pause);
    EXPECT_TRUE(GUI_Controller::gameover);
    game.run_for(3.0);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(clock.timeCount, 118);

    ASSERT_TRUE(game.click("PauseMenu/Panel/Resume"));
    game.step();
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_FALSE(GUI_Controller::pause);
    EXPECT_FALSE(GUI_Controller::gameover);
    EXPECT_EQ(open_pause_menus(game), 0u);
    game.run_for(1.0);
    EXPECT_EQ(probe.calls, 2);
    EXPECT_LT(clock.timeCount, 118);
}

TEST(PausePanel, ResumeBeforePlayLeavesTheClockIdle)
{
    auto game = boot_hud();
    engine::instantiate("Menus/PauseMenu");
    game.step();
    ASSERT_TRUE(game.click("PauseMenu/Panel/Resume"));
    // start stays true until overmethod runs, so Resume must not set the clock going: after three
    // seconds the count is still 0. Once overmethod has run, 1.1 s hold one tick, to 119.
    game.run_for(3.0);
    GUI_Controller& clock = *GUI_Controller::This;
    EXPECT_TRUE(clock.start);
    EXPECT_EQ(clock.timeCount, 0);
    clock.overmethod();
    game.run_for(1.1);
    EXPECT_EQ(clock.timeCount, 119);
}

TEST(PausePanel, ButtonsLeaveOrReloadTheMissionWithTimeRunning)
{
    struct Case {
        const char* button;
        const char* scene;
    };
    for (Case c : {Case{"PauseMenu/Panel/MainMenu", "MainMenu"}, Case{"PauseMenu/Panel/Restart", "Hud"}}) {
        SCOPED_TRACE(c.button);
        auto game = boot_hud();
        engine::instantiate("Menus/PauseMenu");
        game.step();
        ASSERT_TRUE(game.click(c.button));
        // Checked before the next frame, so the click itself has to restore the scale.
        EXPECT_EQ(engine::Time::scale(), 1.0f);
        game.step();
        EXPECT_EQ(game.engine().scenes().active_scene_name(), c.scene);
        // Restart loads the scene that is already active, so its name alone proves little; the
        // missing menu shows that the reload took place.
        EXPECT_EQ(open_pause_menus(game), 0u);
    }
}

TEST(PausePanel, SettingsOpenOverThePauseMenu)
{
    auto game = boot_hud();
    engine::instantiate("Menus/PauseMenu");
    game.step();
    ASSERT_TRUE(game.click("PauseMenu/Panel/Settings"));
    game.step();
    EXPECT_TRUE(game.find("Settings"));
    EXPECT_EQ(open_pause_menus(game), 1u);
}
