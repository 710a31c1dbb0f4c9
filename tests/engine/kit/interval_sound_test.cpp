// Sounds the kit plays by itself: an object's calls now and then, and the player's
// footsteps while walking.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/kit/character_damage.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/interval_sound.h"
#include "engine/kit/touch_input.h"
#include "engine/media/audio.h"
#include "engine/media/media_system.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioClip;
using engine::AudioSource;

// The fixed seed makes the random waits the same on each run, and 0.1 s frames turn waiting times
// into step counts. The two clips are members, so the pointers handed to the components stay good
// for the whole test.
class KitSoundTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.seed = 4, .frame_time = 0.1});
    AudioClip call_a, call_b;
    // Counts sounds started on the output, whichever source played them. The cast is unchecked, so
    // it holds only while the harness runs with the NullAudioOutput.
    uint64_t started() { return static_cast<engine::NullAudioOutput&>(engine::MediaSystem::get().audio_output()).started_count(); }

    void SetUp() override
    {
        call_a.length = 0.5f;
        call_b.length = 0.5f;
    }
    engine::IntervalSound& caller(engine::GameObject& o, float low, float high)
    {
        o.add_component<AudioSource>();
        auto& c = o.add_component<engine::IntervalSound>();
        // The null in the middle stands for an entry left empty in content; it must be skipped,
        // not played as a silent call.
        c.clips = {&call_a, nullptr, &call_b};
        c.min_interval = low;
        c.max_interval = high;
        return c;
    }
};

TEST_F(KitSoundTest, CallsNowAndThenWithoutTouchingTheGamesRandomSource)
{
    auto& stag = game.engine().create_object("Stag");
    auto& calls = caller(stag, 2.0f, 4.0f);
    game.step();
    EXPECT_GE(calls.time_to_next(), 1.8f) << "the first call waits too";
    game.run_for(1.8);
    EXPECT_EQ(calls.played(), 0);
    game.run_for(60.0);
    // About 61.9 s have passed. With waits of 2 to 4 s that makes between 15 and 30 calls, and the
    // bounds leave one more on each side.
    EXPECT_GE(calls.played(), 14);
    EXPECT_LE(calls.played(), 31);
    EXPECT_EQ(started(), uint64_t(calls.played())) << "each call is one sound, the empty entry skipped";

    // The same run without the caller draws the same numbers from the game's source.
    const int with_caller = game.engine().random().range(0, 1000000);
    auto plain = test::Harness::boot({.seed = 4, .frame_time = 0.1});
    plain.engine().create_object("Stag");
    plain.step();
    // One step and 61.8 s match the 0.1 + 1.8 + 60 s of the first run. With the same seed and
    // time, the next number drawn can differ only if the caller used the game's random source.
    plain.run_for(61.8);
    EXPECT_EQ(plain.engine().random().range(0, 1000000), with_caller);
}

// Equal shortest and longest intervals make the wait a fixed 0.5 s. The mute object has clips and
// an interval but no AudioSource, so its count must stay at 0. The boar must be heard before it
// dies, or its silence afterwards would prove nothing.
TEST_F(KitSoundTest, ADeadCharacterOrOneWithoutASourceIsQuiet)
{
    auto& boar = game.engine().create_object("Boar");
    auto& calls = caller(boar, 0.5f, 0.5f);
    auto& damage = boar.add_component<engine::CharacterDamage>();
    damage.ragdoll = false;
    auto& mute = game.engine().create_object("Mute").add_component<engine::IntervalSound>();
    mute.clips = {&call_a};
    mute.min_interval = mute.max_interval = 0.5f;
    game.run_for(2.0);
    const int before = calls.played();
    EXPECT_GT(before, 0);
    damage.apply_damage(1000.0f);
    game.run_for(3.0);
    EXPECT_EQ(calls.played(), before);
    EXPECT_EQ(mute.played(), 0);
}

// The wait runs from the start of the first frame, by game time, and holds while
// the caller is switched off.
TEST_F(KitSoundTest, TheWaitCountsFromTheFirstFrameAndHoldsWhileSwitchedOff)
{
    auto& stag = game.engine().create_object("Stag");
    auto& calls = caller(stag, 0.55f, 0.55f);
    game.step(5); // 0.5 s
    EXPECT_EQ(calls.played(), 0);
    game.step(); // 0.6 s: the sixth frame, as a wait run down frame by frame
    EXPECT_EQ(calls.played(), 1);
    // The next wait starts at the full 0.55 s: the 0.05 s by which the sixth frame overran is not
    // taken off.
    EXPECT_NEAR(calls.time_to_next(), 0.55f, 1e-4f);

    game.step(2);
    calls.set_enabled(false);
    game.run_for(3.0);
    EXPECT_EQ(calls.played(), 1) << "no call while switched off";
    // Two frames took 0.2 s off the 0.55 before the switch, and the 3 s spent switched off took
    // nothing. Three more frames then leave 0.05 s, so the fourth one plays.
    EXPECT_NEAR(calls.time_to_next(), 0.35f, 1e-4f);
    calls.set_enabled(true);
    game.step(3);
    EXPECT_EQ(calls.played(), 1);
    game.step();
    EXPECT_EQ(calls.played(), 2);
}

// Steps are paid for by distance, not time: 26 frames of 0.1 s at 2 m/s cover 5.2 m, which is 5
// strides of 1 m. The 0.2 m left over must not turn into a sound while the player stands.
TEST_F(KitSoundTest, FootstepsEveryStrideInTurnAndNoneStandingStill)
{
    auto& rig = game.engine().create_object("Player");
    auto& player = rig.add_component<engine::FirstPersonPlayer>();
    rig.add_component<AudioSource>();
    player.walk_speed = 2.0f;
    player.stride = 1.0f;
    player.footstep_sounds = {&call_a, &call_b};
    game.step(5);
    EXPECT_EQ(started(), 0u);
    engine::TouchInput::set_axis("Vertical", 1.0f);
    game.step(26); // 5.2 m
    engine::TouchInput::set_axis("Vertical", 0.0f);
    EXPECT_EQ(started(), 5u);
    game.step(10);
    EXPECT_EQ(started(), 5u);
}

} // namespace
