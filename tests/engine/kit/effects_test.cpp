// The outline effect and the typewriter text effect.
#include "engine/core/engine.h"
#include "engine/kit/outline.h"
#include "engine/kit/typewriter.h"
#include "engine/media/camera.h"
#include "engine/ui/text.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Outline;
using engine::OutlineEffect;
using engine::Typewriter;

// Switches things off in two stages, an outline first and then the effect, and runs a frame after
// each, because the counts tell what the last frame drew.
TEST(OutlineEffect, DrawsTheEnabledOutlinesWhileItIsEnabled)
{
    auto game = test::Harness::boot();
    auto& cam = game.engine().create_object("Main Camera");
    // The tag is what makes this camera the one Camera::main() returns, which is checked below.
    cam.set_tag("MainCamera");
    cam.add_component<engine::Camera>();
    auto& effect = cam.add_component<OutlineEffect>();
    auto& a = game.engine().create_object("Stag").add_component<Outline>();
    game.engine().create_object("Boar").add_component<Outline>();
    EXPECT_EQ(engine::Camera::main()->get_component<OutlineEffect>(), &effect);
    game.step();
    EXPECT_EQ(effect.drawn_count(), 2u);
    a.set_enabled(false); // a dead animal's outline
    game.step();
    EXPECT_EQ(effect.drawn_count(), 1u);
    effect.set_enabled(false); // the scope is off
    // The blit count is a running total, so it is compared with a value taken just before the
    // frame, not with zero.
    const auto blits = engine::Graphics::blit_count();
    game.step();
    EXPECT_EQ(engine::Graphics::blit_count(), blits);
}

// At 0.1 s a frame and 10 characters a second, one frame types one letter, so the step counts in
// the tests are letter counts. The members are built in the order written: the harness must stay
// first, since the references point into it.
class TypewriterTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.1});
    engine::GameObject& label = game.engine().create_object("Objectives");
    engine::Text& text = label.add_component<engine::Text>();
    Typewriter& writer = label.add_component<Typewriter>();
    int finished = 0;

    void SetUp() override
    {
        writer.characters_per_second = 10.0f;
        writer.finished.add_listener([this] { ++finished; });
    }
};

// With the time scale at 0 the typing goes on, so it runs by unscaled time. Four frames give the 4
// letters of "Hunt"; the text has 11, so 20 more frames run well past its end, and the event must
// still come once.
TEST_F(TypewriterTest, TypesAtTheSetRateEvenWithTheGameClockStopped)
{
    writer.set_text("Hunt 2 deer");
    writer.start();
    EXPECT_EQ(text.text(), "");
    game.engine().time().set_scale(0.0f);
    game.step(4);
    EXPECT_EQ(text.text(), "Hunt");
    game.step(20);
    EXPECT_EQ(text.text(), "Hunt 2 deer");
    EXPECT_FALSE(writer.is_typing());
    EXPECT_EQ(finished, 1);
}

// The restart comes after 5 of 8 letters. The one event counted at the end belongs to finish():
// giving up a half-typed text raises none.
TEST_F(TypewriterTest, RestartTypesFromTheFirstLetterAndFinishShowsAll)
{
    writer.set_text("Testing ");
    writer.start();
    game.step(5);
    writer.start();
    EXPECT_EQ(text.text(), "");
    game.step(2);
    EXPECT_EQ(text.text(), "Te");
    writer.finish();
    EXPECT_EQ(text.text(), "Testing ");
    EXPECT_EQ(finished, 1);
}

// Letters are counted as characters, not bytes. In UTF-8 the É takes 2 bytes and the arrow 3, so
// the 6 characters shown after 6 frames are 9 bytes; a cut by bytes would end inside one of them.
TEST_F(TypewriterTest, NeverCutsALetterInHalf)
{
    writer.set_text("Élan → ok");
    writer.start();
    game.step(1);
    EXPECT_EQ(text.text(), "É");
    game.step(5);
    EXPECT_EQ(text.text(), "Élan →");
    EXPECT_EQ(writer.shown_characters(), 6u);
}

} // namespace
