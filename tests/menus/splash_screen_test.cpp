// The splash screen: the defaults it applies, the notice it shows and the main-menu
// load two seconds after it is created.
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/media/media_system.h"
#include "engine/media/video.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/splash_screen.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

// Runs the splash screen on the startup fixtures, with a fixed seed and a device memory size that
// the caller may choose. Each test boots its own harness, loads a scene and then either triggers
// StartVideo or lets the clock run to the menu load. Results are read from engine-wide state
// (quality, preferences, listener volume, time scale) and from scene objects looked up by path, so
// a scene must be loaded before the two lookup helpers are used.
test::Harness boot_startup(int memory_mb = 4096)
{
    return test::Harness::boot({.content = "tests/fixtures/startup", .seed = 3, .values = {{"device.memory_mb", std::to_string(memory_mb)}}});
}

SplashScreen& splash(test::Harness& game) { return *game.find("Splash")->get_component<SplashScreen>(); }
engine::Text& notice(test::Harness& game) { return *game.find("Canvas/Notice")->get_component<engine::Text>(); }

// The first three fields are what the device and the player bring, the last three what StartVideo
// must leave behind. An empty optional means the preference is not written at all, which is
// different from storing 0.
struct DefaultsCase {
    int memory_mb;
    std::optional<float> stored_sensitivity;
    std::optional<int> stored_music;
    int quality;
    float sensitivity;
    float listener_volume;
};

class SplashDefaults : public ::testing::TestWithParam<DefaultsCase> { };

} // namespace

TEST_P(SplashDefaults, StartVideoAppliesStoredAndDeviceDefaults)
{
    const DefaultsCase c = GetParam();
    auto game = boot_startup(c.memory_mb);
    // Preferences go in after the boot but before the scene loads, so they are in place whichever
    // step of the startup reads them.
    if (c.stored_sensitivity)
        engine::Prefs::set_float(PrefKeys::sensitivity, *c.stored_sensitivity);
    if (c.stored_music)
        engine::Prefs::set_int(PrefKeys::music, *c.stored_music);
    // 0.5 is a volume that neither stored music setting leads to, so a case with nothing stored
    // can show that the volume was left alone.
    engine::AudioListener::set_volume(0.5f);
    game.load_scene("Start");
    game.step();
    game.find("Splash")->send_message("StartVideo");

    EXPECT_EQ(engine::Quality::level(), c.quality);
    EXPECT_EQ(engine::Prefs::get_float(PrefKeys::sensitivity), c.sensitivity);
    EXPECT_EQ(engine::AudioListener::volume(), c.listener_volume);
}

INSTANTIATE_TEST_SUITE_P(Devices, SplashDefaults,
                         ::testing::Values(
                             // Fresh install on a 2 GB device: lowest quality, sensitivity 5, volume untouched.
                             DefaultsCase{2048, std::nullopt, std::nullopt, 0, 5.0f, 0.5f},
                             DefaultsCase{2049, 3.0f, 1, 5, 3.0f, 1.0f}, DefaultsCase{1024, 3.0f, 0, 0, 3.0f, 0.0f}));

TEST(SplashScreen, StartVideoShowsTheConfiguredNoticeAndPlaysWithTheClockRunning)
{
    auto game = boot_startup();
    game.load_scene("Start");
    game.step();
    // The clock is stopped first, so the scale of 1 expected below has to be set by StartVideo.
    engine::Time::set_scale(0.0f);
    splash(game).StartVideo();
    EXPECT_EQ(notice(game).text(), "Season opens at dawn");
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_TRUE(game.find("Video")->get_component<engine::VideoPlayer>()->is_playing());
}

TEST(SplashScreen, WithoutARemoteConfigurationTheLabelKeepsItsTextAndTheVideoStillPlays)
{
    auto game = boot_startup();
    game.load_scene("Bare Start");
    game.step();
    splash(game).StartVideo();
    EXPECT_EQ(notice(game).text(), "Welcome, hunter");
    EXPECT_TRUE(game.find("Video")->get_component<engine::VideoPlayer>()->is_playing());
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(SplashScreen, LoadsTheMainMenuTwoSecondsAfterCreationEvenWithoutTheVideo)
{
    auto game = boot_startup();
    // The menu's parse then takes exactly one frame, so the frame the load starts in
    // can be looked at on every machine.
    game.engine().scenes().set_frame_exact_loads(true);
    game.load_scene("Start");
    EXPECT_EQ(engine::Screen::sleep_timeout(), engine::SleepTimeout::NeverSleep);
    auto* bg = game.find("Canvas/BG")->get_component<engine::Image>();
    // Stops 0.1 s short of the load, to show that neither the screen nor the background has
    // changed early.
    game.run_for(1.9);
    EXPECT_TRUE(splash(game).enabled());
    EXPECT_FALSE(bg->enabled());

    // The splash component switching itself off marks the frame in which the load starts. Stopping
    // there lets the time be compared with 2.0 to within one frame at 60 Hz.
    ASSERT_TRUE(game.step_until([&] { return !splash(game).enabled(); }));
    EXPECT_NEAR(engine::Time::now(), 2.0, 1.0 / 60.0);
    EXPECT_TRUE(bg->enabled());
    // This test never calls StartVideo, so the menu load must hang on the clock alone.
    EXPECT_FALSE(game.find("Video")->get_component<engine::VideoPlayer>()->is_playing());

    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "MainMenu");
    EXPECT_EQ(game.engine().scenes().active_scene_index(), 1);
    EXPECT_EQ(game.error_count(), 0u);
}
