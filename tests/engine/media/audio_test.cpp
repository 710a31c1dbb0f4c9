// Audio sources, one-shot sounds and the listener volume, heard through the null
// output.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::MediaSystem;
using engine::NullAudioOutput;

// Each test gets its own harness with 0.1 s frames, so game.step(n) moves time on by n * 0.1 s,
// and one source that already holds the 1 s clip. Expected positions follow from that: 5 steps at
// pitch 1 are 0.5 s.
class AudioTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.1});
    AudioClip clip;   // 1 s
    AudioClip shot;   // 0.25 s
    AudioSource* source = nullptr;

    void SetUp() override
    {
        // Only the lengths are filled in. No sound data is needed, because the tests look at
        // positions and voices and not at samples.
        clip.length = 1.0f;
        shot.length = 0.25f;
        source = &game.engine().create_object("Speaker").add_component<AudioSource>();
        source->clip = &clip;
    }
    // The cast is unchecked, so it holds only while the installed output is a NullAudioOutput. The
    // output is looked up on each call, so after set_audio_output() this returns the new one.
    NullAudioOutput& output() { return static_cast<NullAudioOutput&>(MediaSystem::get().audio_output()); }
};

TEST_F(AudioTest, PlaysForTheClipLengthByUnscaledTime)
{
    // With the scale at 0 scaled time stands still, so the progress measured below can only come
    // from unscaled time.
    game.engine().time().set_scale(0.0f); // a menu stopped the game clock
    source->play();
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(output().voices().size(), 1u);
    game.step(5);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    EXPECT_TRUE(source->is_playing());
    // Six more frames make 1.1 s. The extra frame past the 1 s end keeps rounding in the summed
    // frame times from deciding the result.
    game.step(6);
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(output().voices().empty());
}

TEST_F(AudioTest, LoopingWrapsAndPlayRestartsFromTheStart)
{
    source->loop = true;
    source->play();
    // 13 frames are 1.3 s. A 1 s loop wraps once and stands at 0.3 s.
    game.step(13);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
    source->play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    EXPECT_EQ(output().voices().size(), 1u) << "a restart replaces the voice";
    source->stop();
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(output().voices().empty());
}

TEST_F(AudioTest, SwitchedOffSourceIsSilentAndCannotPlay)
{
    source->play();
    // Switching the source off drops its voice at once; no frame is stepped before the checks.
    source->set_enabled(false);
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(output().voices().empty());
    source->play();
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(game.logged("cannot play a disabled audio source"));

    // Enabled again first, so that the next refusal can only come from the missing clip.
    source->set_enabled(true);
    source->clip = nullptr;
    source->play();
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(game.logged("play without a clip"));
}

TEST_F(AudioTest, PlayOnceLeavesTheSourcesClipAndEndsByItself)
{
    source->play();
    // The one-shot gets a voice of its own beside the main one, so the source's clip and its
    // playback are left as they were.
    source->play_one_shot(&shot, 0.5f);
    EXPECT_EQ(source->clip.get(), &clip);
    EXPECT_EQ(source->one_shots_playing(), 1u);
    EXPECT_EQ(output().voices().size(), 2u);
    // 0.3 s is past the one-shot's 0.25 s but well inside the 1 s clip, so exactly one of the two
    // voices ends.
    game.step(3);
    EXPECT_EQ(source->one_shots_playing(), 0u);
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(output().voices().size(), 1u);
}

// A source only costs frame work while it plays something: one that fell silent
// must be advanced again from its next sound on, however it starts.
TEST_F(AudioTest, ASourceThatFellSilentIsAdvancedAgainWhenItPlaysAgain)
{
    source->play();
    // 1.1 s, so the clip has run out by itself. The ASSERT matters: the rest of the test only
    // means something if the source really fell silent.
    game.step(11);
    ASSERT_FALSE(source->is_playing());
    game.step(3); // silent frames

    source->play_one_shot(&shot);
    game.step(3);
    EXPECT_EQ(source->one_shots_playing(), 0u) << "a one-shot sound of a quiet source ends by itself";
    EXPECT_TRUE(output().voices().empty());

    source->pitch = 2.0f; // written while silent
    source->play();
    // 2 frames * 0.1 s * pitch 2 = 0.4 s. At 0.2 s the pitch written during the silence would have
    // been missed.
    game.step(2);
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f) << "two frames at pitch 2";
    source->stop();

    // Destroyed while it plays: dropped, nothing else disturbed.
    auto& other = game.engine().create_object("Other").add_component<AudioSource>();
    other.clip = &clip;
    other.play();
    // Both sources play now, so destroying one leaves exactly one voice to count. The survivor
    // still has pitch 2 and again reaches 0.4 s in two frames.
    source->play();
    engine::destroy(other.game_object());
    game.step(2);
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
    EXPECT_EQ(output().voices().size(), 1u);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled)
{
    // Deferred activation leaves room to set the clip and the flag before the component wakes.
    // activate_deferred() then starts the sound, with no frame stepped.
    auto& o = game.engine().create_object("Music", nullptr, engine::Activation::Deferred);
    auto& music = o.add_component<AudioSource>();
    music.clip = &clip;
    music.play_on_awake = true;
    game.engine().activate_deferred(o);
    EXPECT_TRUE(music.is_playing());
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndReachesTheOutput)
{
    struct Case {
        float set;
        float expected;
    };
    // Values outside 0 to 1 land on the nearer end: 3 becomes 1 and -1 becomes 0. The getter and
    // the output must agree on the clamped value.
    for (Case c : {Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{0.4f, 0.4f}, Case{3.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        AudioListener::set_volume(c.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(output().master_volume(), c.expected) << c.set;
    }
    source->set_volume(0.2f);
    source->play();
    // The last case above left the listener at 0, yet the voice reports 0.2: the master volume is
    // kept apart and is not multiplied into the voice's own.
    EXPECT_FLOAT_EQ(output().voices().begin()->second.volume, 0.2f);
    source->volume = 0.7f; // written directly, as content code does
    // A plain field write runs no setter, so it takes a frame to carry the new value to the voice.
    game.step();
    EXPECT_FLOAT_EQ(output().voices().begin()->second.volume, 0.7f);
}

TEST_F(AudioTest, SpatialVoicesFollowTheirObjectAndTheListenerTheMainCamera)
{
    auto& eye = game.engine().create_object("Eye");
    eye.set_tag("MainCamera");
    eye.add_component<engine::Camera>();
    eye.transform().set_position({1, 2, 3});
    // A quarter turn about Y swings forward from +Z to +X and leaves up at +Y, which is what the
    // listener must report below.
    eye.transform().set_rotation(glm::quat(glm::vec3(0.0f, glm::radians(90.0f), 0.0f))); // facing +X

    source->spatial = true;
    source->min_distance = 2.0f;
    source->transform().set_position({10, 0, 0});
    // Position, spatial and min_distance are set before this call, and no frame runs before the
    // checks, so the placement has to be made by play() itself.
    source->play();
    source->play_one_shot(&shot);
    for (auto& [id, voice] : output().voices()) {
        EXPECT_TRUE(voice.placement.spatial);
        EXPECT_EQ(voice.placement.position, glm::vec3(10, 0, 0)) << "placed as it starts";
        EXPECT_FLOAT_EQ(voice.placement.min_distance, 2.0f);
    }
    source->transform().set_position({0, 0, -4});
    // One frame is 0.1 s, so the 0.25 s one-shot still sounds and the loop below covers both
    // voices.
    game.step();
    for (auto& [id, voice] : output().voices())
        EXPECT_EQ(voice.placement.position, glm::vec3(0, 0, -4)) << "moved with its object";
    const auto& listener = output().listener();
    EXPECT_EQ(listener.position, glm::vec3(1, 2, 3));
    EXPECT_NEAR(listener.forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(listener.up.y, 1.0f, 1e-5f);

    // A flat source is never placed, wherever its object goes.
    auto& flat = game.engine().create_object("Menu").add_component<AudioSource>();
    flat.clip = &clip;
    flat.transform().set_position({50, 0, 0});
    flat.play();
    game.step();
    // Counts the unplaced voices instead of looking for one by id, since the spatial source's
    // voices are in the same table.
    int flat_voices = 0;
    for (auto& [id, voice] : output().voices())
        flat_voices += voice.placement.spatial ? 0 : 1;
    EXPECT_EQ(flat_voices, 1);
}

TEST_F(AudioTest, PauseAndPitchReachTheOutput)
{
    source->loop = true;
    source->play();
    // The one-shot uses the same clip as the source on purpose, so the clip cannot tell the two
    // voices apart.
    source->play_one_shot(&clip);
    // The loop flag marks the source's main voice, as the one-shot does not loop. 0 stands for not
    // found and is ruled out by the ASSERT below.
    const uint32_t main_voice = [&] {
        for (auto& [id, voice] : output().voices())
            if (voice.loop)
                return id;
        return 0u;
    }();
    ASSERT_NE(main_voice, 0u);
    source->pause();
    EXPECT_TRUE(output().voices().at(main_voice).paused);
    game.step(3);
    EXPECT_FLOAT_EQ(source->time(), 0.0f) << "a paused source keeps its place";
    source->unpause();
    EXPECT_FALSE(output().voices().at(main_voice).paused);

    source->pitch = 1.5f; // the vehicle's engine, written directly
    // The one-shot lasts 1 s and only 0.4 s have passed, so the loop below also checks that the
    // source's pitch reaches it.
    game.step();
    for (auto& [id, voice] : output().voices())
        EXPECT_FLOAT_EQ(voice.pitch, 1.5f);
}

TEST_F(AudioTest, ANewOutputTakesOverWhatPlays)
{
    source->loop = true;
    source->spatial = true;
    source->play();
    source->play_one_shot(&shot);
    auto& idle = game.engine().create_object("Idle").add_component<AudioSource>();
    idle.clip = &clip;
    game.step(3);

    // From here on output() means the new instance. The voice has to be created there again from
    // the source's state, with its clip, loop flag and placement.
    MediaSystem::get().set_audio_output(std::make_unique<NullAudioOutput>());
    ASSERT_EQ(output().voices().size(), 1u) << "the playing clip moves over; the one-shot and the idle source do not";
    const auto& voice = output().voices().begin()->second;
    EXPECT_EQ(voice.clip, &clip);
    EXPECT_TRUE(voice.loop);
    EXPECT_TRUE(voice.placement.spatial);
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(source->one_shots_playing(), 0u);
    source->stop();
    EXPECT_TRUE(output().voices().empty()) << "the source stops its voice on the new output";
}

TEST(AudioFresh, EachEngineStartsAtFullListenerVolume)
{
    // Runs with and without the services, because the volume has to be reset in both kinds of
    // engine.
    for (bool services : {true, false}) {
        {
            // The inner scope ends this engine before the next one boots, so a volume of 0 that
            // outlived it would show up in the second.
            auto game = test::Harness::boot({.services = services});
            AudioListener::set_volume(0.0f);
        }
        auto game = test::Harness::boot({.services = services});
        EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f) << (services ? "service" : "bare engine");
    }
}

} // namespace
