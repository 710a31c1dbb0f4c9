// Legacy animation clips and animator states, advanced by game time.
#include "engine/core/engine.h"
#include "engine/media/animation.h"
#include "engine/media/animator.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Animation;
using engine::Animator;

class AnimationTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.1});
    Animation* anim = nullptr;

    void SetUp() override
    {
        anim = &game.engine().create_object("Deer").add_component<Animation>();
        // Each clip has a name, a length in seconds and whether it loops.
        anim->clips = {{"Walk", 1.0f, true}, {"Run", 0.5f, true}, {"Death", 2.0f, false}};
    }
};

TEST_F(AnimationTest, PlaysOneClipAtATimeBySpeedAndGameTime)
{
    EXPECT_TRUE(anim->play("Walk"));
    // Set before the clip plays, and play must keep it.
    ASSERT_TRUE(anim->set_speed("Run", 0.8f));
    EXPECT_TRUE(anim->play("Run"));
    EXPECT_FALSE(anim->is_playing("Walk"));
    EXPECT_EQ(anim->playing_clip(), "Run");
    game.step(5);
    // Five frames of 0.1 s at speed 0.8 make 0.4 s, still short of the clip's 0.5 s, so it has not
    // wrapped round.
    EXPECT_NEAR(anim->state("Run")->time, 0.4f, 1e-4f);
    // Playing the clip that plays already goes on where it is.
    anim->play("Run");
    EXPECT_NEAR(anim->state("Run")->time, 0.4f, 1e-4f);
    game.engine().time().set_scale(0.0f);
    game.step(5);
    EXPECT_NEAR(anim->state("Run")->time, 0.4f, 1e-4f) << "frozen at time scale 0";
}

TEST_F(AnimationTest, ClipThatDoesNotLoopEndsAfterItsLength)
{
    EXPECT_FLOAT_EQ(anim->clip_length("Death"), 2.0f);
    anim->play("Death");
    // 1.9 s, then 2.1 s: the checks stand on either side of the 2 s length, so rounding in the
    // summed frame times cannot tip them.
    game.step(19);
    EXPECT_TRUE(anim->is_playing());
    game.step(2);
    EXPECT_FALSE(anim->is_playing());
    // The time stops at the length and does not run on to 2.1.
    EXPECT_FLOAT_EQ(anim->state("Death")->time, 2.0f);
}

TEST_F(AnimationTest, SwitchedOffHoldsThePose)
{
    anim->play("Walk");
    game.step(3);
    anim->set_enabled(false);
    game.step(3);
    // Only the three frames before the switch count: 0.3 s.
    EXPECT_NEAR(anim->state("Walk")->time, 0.3f, 1e-4f);
}

TEST_F(AnimationTest, UnknownClipIsAWarningNotACrash)
{
    EXPECT_FALSE(anim->play("Fly"));
    EXPECT_FLOAT_EQ(anim->clip_length("Fly"), 0.0f);
    EXPECT_FALSE(anim->set_speed("Fly", 2.0f));
    EXPECT_EQ(anim->state("Fly"), nullptr);
    EXPECT_TRUE(game.logged("no animation clip 'Fly'"));
    // An unknown name is logged but is no error: the calls report it by false, 0 or null and the
    // game goes on.
    EXPECT_EQ(game.error_count(), 0u);
}

class AnimatorTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.1});
    Animator* animator = nullptr;

    void SetUp() override
    {
        // Held back until the states are filled in, so the animator starts with them and enters
        // the first, Idle, without a call to play.
        auto& o = game.engine().create_object("Popup", nullptr, engine::Activation::Deferred);
        animator = &o.add_component<Animator>();
        // Name, length, whether it loops, and the state that follows at the end; an empty name
        // means none follows.
        animator->states = {{"Idle", 1.0f, true, ""}, {"InfoStats", 1.5f, false, "Idle"}, {"Attack", 0.8f, false, ""},
                            {"Death", 2.5f, false, ""}};
        // From, trigger, to. An empty first name lets the trigger work from any state.
        animator->transitions = {{"Idle", "Attack", "Attack"}, {"", "Die", "Death"}};
        game.engine().activate_deferred(o);
    }
};

TEST_F(AnimatorTest, PlayEntersAStateAndItsNextFollowsAtItsEnd)
{
    EXPECT_EQ(animator->current_state().name, "Idle");
    EXPECT_TRUE(animator->play("InfoStats"));
    EXPECT_TRUE(animator->current_state().is_name("InfoStats"));
    EXPECT_FLOAT_EQ(animator->current_state(0).length, 1.5f);
    // 1.4 s, just short of the 1.5 s length; two more frames carry it past the end and into Idle.
    game.step(14);
    EXPECT_EQ(animator->current_state().name, "InfoStats");
    game.step(2);
    EXPECT_EQ(animator->current_state().name, "Idle");
    EXPECT_EQ(animator->current_state(1).name, "") << "only layer 0 exists";
}

TEST_F(AnimatorTest, TriggersFollowTheirTransitionsAndWaitUntilOneApplies)
{
    animator->play("InfoStats");
    animator->set_trigger("Attack"); // no transition from InfoStats
    EXPECT_EQ(animator->current_state().name, "InfoStats");
    EXPECT_TRUE(animator->is_trigger_set("Attack"));
    // 1.6 s: InfoStats ends at 1.5 s, Idle follows, and the waiting trigger leads straight on to
    // Attack, which lasts 0.8 s and so is still current.
    game.step(16); // back to Idle, where the trigger is taken
    EXPECT_EQ(animator->current_state().name, "Attack");
    // Taking the transition uses the trigger up, so it cannot fire again on a later return to
    // Idle.
    EXPECT_FALSE(animator->is_trigger_set("Attack"));

    animator->set_trigger("Die"); // from any state
    // No step in between: a trigger that applies changes the state within the call.
    EXPECT_EQ(animator->current_state().name, "Death");
    EXPECT_FLOAT_EQ(animator->current_state().length, 2.5f);
}

TEST_F(AnimatorTest, SwitchedOffFreezesAndUnknownStateIsAWarning)
{
    animator->play("InfoStats");
    animator->set_enabled(false);
    // 3 s, twice the length of InfoStats, so a running animator would long be back in Idle.
    game.step(30);
    EXPECT_EQ(animator->current_state().name, "InfoStats");
    EXPECT_NEAR(animator->current_state().normalized_time, 0.0f, 1e-6f);
    EXPECT_FALSE(animator->play("Jump"));
    EXPECT_TRUE(game.logged("no animator state 'Jump'"));
}

} // namespace
