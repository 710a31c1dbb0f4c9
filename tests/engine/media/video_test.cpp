// The video player: time advances while playing, by unscaled time.
#include "engine/core/engine.h"
#include "engine/media/video.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::VideoClip;
using engine::VideoPlayer;

// Each test boots its own game with 0.25 s frames, steps a counted number of them and compares the
// player's time with frames times 0.25. SetUp runs before each test body and gives the player a 2
// s clip. It also ties the finished signal to a counter, so a test can tell how often the end was
// reached.
class VideoTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.25});
    VideoClip clip;
    VideoPlayer* video = nullptr;
    int finished = 0;

    void SetUp() override
    {
        clip.length = 2.0f;
        video = &game.engine().create_object("Screen").add_component<VideoPlayer>();
        video->clip = &clip;
        video->finished.add_listener([this] { ++finished; });
    }
};

TEST_F(VideoTest, TimeAdvancesOnlyWhilePlayingEvenWithTheGameClockStopped)
{
    EXPECT_DOUBLE_EQ(video->length(), 2.0);
    game.step(2);
    EXPECT_DOUBLE_EQ(video->time(), 0.0);
    game.engine().time().set_scale(0.0f);
    video->play();
    game.step(3);
    EXPECT_DOUBLE_EQ(video->time(), 0.75);
    video->pause();
    game.step(2);
    EXPECT_DOUBLE_EQ(video->time(), 0.75);
    EXPECT_FALSE(video->is_playing());
    video->play();
    // Play after a pause goes on from 0.75, because the end was not reached.
    game.step(1);
    EXPECT_DOUBLE_EQ(video->time(), 1.0);
}

TEST_F(VideoTest, EndStopsAtTheLengthAndPlayStartsOver)
{
    video->play();
    // Ten frames are 2.5 s, past the 2 s clip: the time is held at 2.0 and the end is reported
    // once.
    game.step(10);
    EXPECT_FALSE(video->is_playing());
    EXPECT_DOUBLE_EQ(video->time(), 2.0);
    EXPECT_EQ(finished, 1);
    video->play();
    game.step(1);
    EXPECT_DOUBLE_EQ(video->time(), 0.25);
}

TEST_F(VideoTest, LoopingWrapsAndReportsEachWrap)
{
    video->loop = true;
    video->play();
    // Nine frames are 2.25 s: one wrap at 2.0, and the 0.25 s left over is kept.
    game.step(9);
    EXPECT_TRUE(video->is_playing());
    EXPECT_DOUBLE_EQ(video->time(), 0.25);
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoTest, WithoutAClipNothingPlays)
{
    video->clip = nullptr;
    video->play();
    EXPECT_FALSE(video->is_playing());
    EXPECT_DOUBLE_EQ(video->length(), 0.0);
    EXPECT_TRUE(game.logged("play without a video clip"));
}

} // namespace
