// The fading popup message: the fade-in, hold and fade-out timeline on game time,
// a second message cutting the first short, and the degenerate timings.
#include "effects/popup_text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PopupScene {
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/effects"});
    PopupText* popup = nullptr;
    engine::Text* label = nullptr;

    PopupScene()
    {
        game.load_scene("Effects");
        game.step();
        popup = PopupText::Instance.get();
        label = game.find("Canvas/Popup")->get_component<engine::Text>();
    }
};

TEST(PopupText, FadesInHoldsAndFadesOutOnGameTime)
{
    PopupScene s;
    ASSERT_NE(s.popup, nullptr);
    EXPECT_EQ(s.popup, s.game.find("Canvas/Popup")->get_component<PopupText>());
    EXPECT_EQ(s.popup->popupText.get(), s.label);

    s.popup->Popup("Ouch!", 1.0f, 1.0f);
    EXPECT_TRUE(s.popup->CoroutineRun);
    EXPECT_EQ(s.label->text(), "Ouch!");
    s.game.run_for(0.5);
    EXPECT_NEAR(s.label->alpha(), 0.5f, 0.05f);
    s.game.run_for(1.0); // 1.5 s: holding
    EXPECT_GE(s.label->alpha(), 1.0f);
    EXPECT_LT(s.label->alpha(), 1.02f);
    s.game.run_for(1.0); // 2.5 s: fading out
    EXPECT_NEAR(s.label->alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(s.popup->CoroutineRun);
    s.game.run_for(0.6);
    EXPECT_FALSE(s.popup->CoroutineRun);
    EXPECT_LE(s.label->alpha(), 0.0f);
    EXPECT_GT(s.label->alpha(), -0.02f);
    EXPECT_EQ(s.label->text(), "Ouch!");
    // Only the alpha fades.
    const engine::Color c = s.label->color();
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.25f);

    // Frozen game time freezes the fade.
    s.popup->Popup("Again", 1.0f, 1.0f);
    s.game.run_for(0.5);
    const float before = s.label->alpha();
    engine::Time::set_scale(0.0f);
    s.game.run_for(1.0);
    EXPECT_FLOAT_EQ(s.label->alpha(), before);
}

TEST(PopupText, ASecondMessageRestartsFromAnEmptyLabel)
{
    PopupScene s;
    s.popup->Popup("Ouch!", 1.0f, 1.0f);
    s.game.run_for(0.5);
    s.popup->Popup("You have died!", 1.0f, 1.0f);
    EXPECT_EQ(s.label->text(), "You have died!");
    // From 0 again: the new fade has taken its first step only.
    EXPECT_LE(s.label->alpha(), 1.0f / 60.0f + 1e-6f);
    // When the first message would have started fading out (2 s after it), the
    // second is still holding: the first routine is gone.
    s.game.run_for(1.7);
    EXPECT_GE(s.label->alpha(), 1.0f);
    EXPECT_EQ(s.label->text(), "You have died!");
    s.game.run_for(1.5);
    EXPECT_FALSE(s.popup->CoroutineRun);
    EXPECT_LE(s.label->alpha(), 0.0f);
}

TEST(PopupText, DegenerateTimings)
{
    PopupScene s;
    // No hold: the fade-out starts right after the fade-in.
    s.popup->Popup("Quick", 1.0f, 0.0f);
    s.game.run_for(1.5);
    EXPECT_NEAR(s.label->alpha(), 0.5f, 0.06f);
    s.game.run_for(0.6);
    EXPECT_FALSE(s.popup->CoroutineRun);

    // No fade time: shown at once for the hold, then gone; never infinite or NaN,
    // even in frames of zero game time.
    for (float time : {0.0f, -1.0f}) {
        SCOPED_TRACE(time);
        s.popup->Popup("Flash", time, 1.0f);
        s.game.step();
        EXPECT_FLOAT_EQ(s.label->alpha(), 1.0f);
        s.game.run_for(1.1);
        EXPECT_FALSE(s.popup->CoroutineRun);
        EXPECT_FLOAT_EQ(s.label->alpha(), 0.0f);
    }
    engine::Time::set_scale(0.0f);
    s.popup->Popup("Paused", 0.0f, 0.0f);
    s.game.step(3);
    EXPECT_TRUE(std::isfinite(s.label->alpha()));
}

TEST(PopupText, WithoutALabelLogsAndShowsNothing)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/effects"});
    game.load_scene("Effects");
    engine::GameObject& bare = engine::Engine::current().create_object("Bare");
    PopupText& popup = bare.add_component<PopupText>();
    game.step();
    EXPECT_EQ(PopupText::Instance.get(), &popup); // the last one created
    popup.Popup("Ouch!", 1.0f, 1.0f);
    EXPECT_FALSE(popup.CoroutineRun);
    EXPECT_TRUE(game.logged_error("no text label"));
}

} // namespace
