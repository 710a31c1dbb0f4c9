// The video loading screen: a random hint, a bar that follows the video, and the
// main-menu load one frame after the bar passes 0.99.
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/media/video.h"
#include "engine/platform/platform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "state/loadnext.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

struct LoadingScreen {
    test::Harness game;
    loadnext* loader;
    engine::VideoPlayer* video;
    engine::Image* bar;
    engine::Image* bg;
    engine::Text* hint;

    LoadingScreen() : game(test::Harness::boot({.content = "tests/fixtures/startup", .seed = 5}))
    {
        game.load_scene("Loading");
        loader = game.find("Loader")->get_component<loadnext>();
        video = game.find("Video")->get_component<engine::VideoPlayer>();
        bar = game.find("Canvas/Bar")->get_component<engine::Image>();
        bg = game.find("Canvas/BG")->get_component<engine::Image>();
        hint = game.find("Canvas/Hint")->get_component<engine::Text>();
    }

    // The menu is parsed in the background: frames go on until it is switched in.
    bool reached_menu() { return game.step_until_scene("MainMenu"); }
};

} // namespace

TEST(LoadNext, FirstFrameShowsAHintAndPlaysTheVideoWithTheClockRunning)
{
    LoadingScreen s;
    EXPECT_EQ(engine::Screen::sleep_timeout(), engine::SleepTimeout::NeverSleep);
    engine::Time::set_scale(0.0f);
    s.game.step();
    EXPECT_NE(std::find(s.loader->Hints.begin(), s.loader->Hints.end(), s.hint->text()), s.loader->Hints.end()) << s.hint->text();
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_TRUE(s.video->is_playing());
}

TEST(LoadNext, TheBarFollowsTheVideoAndTheLoadStartsTheFrameAfterItPasses099)
{
    LoadingScreen s;
    s.game.step();
    EXPECT_TRUE(s.bg->enabled()); // the video starts in this frame: nothing shown yet
    s.game.step();
    EXPECT_FALSE(s.bg->enabled());
    int passed_at = -1;
    for (int frame = 1; frame < 200 && s.loader->enabled(); ++frame) {
        const float before = s.bar->fill_amount();
        s.game.step();
        EXPECT_GE(s.bar->fill_amount(), before);
        EXPECT_NEAR(s.bar->fill_amount(), s.video->time() / s.video->length(), 1e-6);
        if (passed_at < 0 && s.bar->fill_amount() > 0.99f) {
            passed_at = frame;
            EXPECT_TRUE(s.loader->enabled()) << "the bar is tested before it is updated";
        }
        if (!s.loader->enabled()) {
            EXPECT_EQ(frame, passed_at + 1);
        }
    }
    ASSERT_FALSE(s.loader->enabled());
    EXPECT_FALSE(s.bg->enabled()); // enabled by the load, hidden again while the video plays
    EXPECT_TRUE(s.reached_menu());
    EXPECT_EQ(s.game.error_count(), 0u);
}

TEST(LoadNext, AVideoWithoutLengthStillLoadsTheMenu)
{
    LoadingScreen s;
    s.video->clip = nullptr;
    s.loader->Hints.clear();
    s.game.step();
    EXPECT_TRUE(s.game.log().contains(engine::LogLevel::Warning, "no hints"));
    EXPECT_EQ(s.hint->text(), "");
    EXPECT_TRUE(s.game.log().contains(engine::LogLevel::Warning, "no length"));
    EXPECT_TRUE(s.reached_menu());
    EXPECT_EQ(s.game.error_count(), 0u);
}
