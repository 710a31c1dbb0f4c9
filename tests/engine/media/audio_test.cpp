// Audio sources, one-shot sounds and the listener volume, heard through the null
// output.
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::MediaSystem;
using engine::NullAudioOutput;

class AudioTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.1});
    AudioClip clip;   // 1 s
    AudioClip shot;   // 0.25 s
    AudioSource* source = nullptr;

    void SetUp() override
    {
        clip.length = 1.0f;
        shot.length = 0.25f;
        source = &game.engine().create_object("Speaker").add_component<AudioSource>();
        source->clip = &clip;
    }
    NullAudioOutput& output() { return static_cast<NullAudioOutput&>(MediaSystem::get().audio_output()); }
};

TEST_F(AudioTest, PlaysForTheClipLengthByUnscaledTime)
{
    game.engine().time().set_scale(0.0f); // a menu stopped the game clock
    source->play();
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(output().voices().size(), 1u);
    game.step(5);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    EXPECT_TRUE(source->is_playing());
    game.step(6);
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(output().voices().empty());
}

TEST_F(AudioTest, LoopingWrapsAndPlayRestartsFromTheStart)
{
    source->loop = true;
    source->play();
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
    source->set_enabled(false);
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(output().voices().empty());
    source->play();
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(game.logged("cannot play a disabled audio source"));

    source->set_enabled(true);
    source->clip = nullptr;
    source->play();
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(game.logged("play without a clip"));
}

TEST_F(AudioTest, PlayOnceLeavesTheSourcesClipAndEndsByItself)
{
    source->play();
    source->play_one_shot(&shot, 0.5f);
    EXPECT_EQ(source->clip.get(), &clip);
    EXPECT_EQ(source->one_shots_playing(), 1u);
    EXPECT_EQ(output().voices().size(), 2u);
    game.step(3);
    EXPECT_EQ(source->one_shots_playing(), 0u);
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(output().voices().size(), 1u);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled)
{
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
    for (Case c : {Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{0.4f, 0.4f}, Case{3.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        AudioListener::set_volume(c.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(output().master_volume(), c.expected) << c.set;
    }
    source->set_volume(0.2f);
    source->play();
    EXPECT_FLOAT_EQ(output().voices().begin()->second.volume, 0.2f);
    source->volume = 0.7f; // written directly, as content code does
    game.step();
    EXPECT_FLOAT_EQ(output().voices().begin()->second.volume, 0.7f);
}

TEST(AudioFresh, EachEngineStartsAtFullListenerVolume)
{
    for (bool services : {true, false}) {
        {
            auto game = test::Harness::boot({.services = services});
            AudioListener::set_volume(0.0f);
        }
        auto game = test::Harness::boot({.services = services});
        EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f) << (services ? "service" : "bare engine");
    }
}

} // namespace
