// The settings panel: what it loads into its controls when opened, and what each
// control stores and changes.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/media/media_system.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "menus/settings.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "state/ui_manager.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Loads the scene and runs one frame, but leaves the panel closed. Preferences, volume and time
// scale can therefore still be set before open_panel(), whose first frame reads them.
test::Harness boot(std::string scene = "Menu", std::map<std::string, std::string> values = {})
{
    auto game = test::Harness::boot({.content = "tests/fixtures/settings", .seed = 3, .values = std::move(values)});
    game.load_scene(scene);
    game.step();
    return game;
}

// Opens the panel over the scene and runs its first frame.
engine::GameObject& open_panel(test::Harness& game)
{
    SniperMode::UIManager::InstantitatePrefab("Settings");
    game.step();
    engine::GameObject* panel = game.find("Settings");
    if (!panel)
        throw std::runtime_error("the settings panel did not open");
    return *panel;
}

// Throws with the path in its message because it returns a reference and has no null to give; a
// renamed control then fails by name.
engine::GameObject& part(engine::GameObject& panel, const std::string& path)
{
    engine::Transform* t = panel.transform().find(path);
    if (!t)
        throw std::runtime_error("no " + path + " in the settings panel");
    return t->game_object();
}

// Looks at the image's enabled flag and not at whether the object is active, so a switched-off
// image can still be found and asked.
bool shown(engine::GameObject& panel, const std::string& path) { return part(panel, path).get_component<engine::Image>()->enabled(); }
engine::Slider& slider(engine::GameObject& panel, const std::string& path) { return *part(panel, path).get_component<engine::Slider>(); }
bool clicked(test::Harness& game) { return game.find("UIManager")->get_component<engine::AudioSource>()->is_playing(); }

} // namespace

// Levels 0, 3 and 5 are the presets and sit at slider steps 0, 1 and 2. Any other level tried here
// leaves the slider at 1, the same place as 'Good', so the log line is what tells level 3 from
// levels 1, 2 and 4.
TEST(Settings, OpeningShowsTheQualityLevelOnlyForTheThreePresets)
{
    struct Case {
        int level;
        float slider;
        const char* line; // nothing logged when null
    } cases[] = {
        {0, 0, "Quality settings set to 'Fastest'"},
        {3, 1, "Quality settings set to 'Good'"},
        {5, 2, "Quality settings set to 'Fantastic'"},
        {1, 1, nullptr},
        {2, 1, nullptr},
        {4, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("quality level " + std::to_string(c.level));
        auto game = boot("Menu", {{"quality.level", std::to_string(c.level)}});
        engine::GameObject& panel = open_panel(game);
        EXPECT_EQ(slider(panel, "Panel/Graphics").value(), c.slider);
        // Opening may show a level but not change it: level 4 must stay 4 and not become the
        // preset that the slider seems to point at.
        EXPECT_EQ(engine::Quality::level(), c.level);
        if (c.line)
            EXPECT_TRUE(game.logged(c.line));
        else
            EXPECT_FALSE(game.logged("Quality settings set to"));
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(Settings, TheGraphicsSliderSelectsThePresetAtOnce)
{
    auto game = boot("Menu", {{"quality.level", "3"}});
    engine::GameObject& panel = open_panel(game);
    engine::Slider& graphics = slider(panel, "Panel/Graphics");
    // Setting the value runs the slider's binding, so no further press is needed: step 0 gives
    // quality level 0, and step 2 below gives level 5.
    graphics.set_value(0);
    EXPECT_EQ(engine::Quality::level(), 0);
    EXPECT_TRUE(game.logged("Quality settings set to 'Fastest'"));
    graphics.set_value(2);
    EXPECT_EQ(engine::Quality::level(), 5);
    EXPECT_TRUE(game.logged("Quality settings set to 'Fantastic'"));
    EXPECT_TRUE(engine::MediaSystem::get().listener_volume() == 1.0f); // quality leaves sound alone
}

TEST(Settings, QualityButtonsMoveTheSliderApplyThePresetAndMarkIt)
{
    // Writes the three marks as one string in step order, so "010" means that only the middle
    // step, 'Good', is lit.
    auto marks = [](engine::GameObject& panel) {
        std::string lit;
        for (int i = 0; i < 3; ++i)
            lit += shown(panel, "Panel/Quality/Step" + std::to_string(i) + "/Mark") ? '1' : '0';
        return lit;
    };
    {
        auto game = boot("Menu", {{"quality.level", "2"}}); // a level the panel has no step for
        EXPECT_EQ(marks(open_panel(game)), "000");
    }
    auto game = boot("Menu", {{"quality.level", "3"}});
    engine::GameObject& panel = open_panel(game);
    EXPECT_EQ(marks(panel), "010");

    ASSERT_TRUE(game.click("Settings/Panel/Quality/Step2"));
    EXPECT_EQ(engine::Quality::level(), 5);
    EXPECT_EQ(slider(panel, "Panel/Graphics").value(), 2.0f);
    EXPECT_EQ(marks(panel), "001");
    // Applied once, not a second time through the slider's own binding.
    size_t fantastic = 0;
    // Each comparison adds 0 or 1. Opening at level 3 logged 'Good', so the one 'Fantastic' entry
    // must come from the press.
    for (const auto& entry : game.log().entries())
        fantastic += entry.line.find("Quality settings set to 'Fantastic'") != std::string::npos;
    EXPECT_EQ(fantastic, 1u);

    // The slider marks its step too; a step the slider does not have changes nothing.
    slider(panel, "Panel/Graphics").set_value(0);
    EXPECT_EQ(marks(panel), "100");
    // The steps run from 0 to 2, so 3 is out of range; the level stays at the 0 that the slider
    // has just set, and no error is logged.
    panel.get_component<Settings>()->SetGraphics(3);
    EXPECT_EQ(engine::Quality::level(), 0);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(Settings, OpeningAppliesTheStoredSoundSwitch)
{
    struct Case {
        std::optional<int> music;
        float volume_after;
        bool on_shown, off_shown, click;
    } cases[] = {
        {std::nullopt, 0.4f, true, false, false}, // fresh installation: template images, volume untouched
        {0, 0.0f, false, true, false},
        {1, 1.0f, true, false, true}, // switching on plays the button sound once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music ? "music " + std::to_string(*c.music) : "no music key");
        auto game = boot();
        if (c.music)
            engine::Prefs::set_int(PrefKeys::music, *c.music);
        // 0.4 is neither of the volumes the switch can set, so a volume left alone is told apart
        // from one set to 0 or 1.
        engine::AudioListener::set_volume(0.4f);
        engine::GameObject& panel = open_panel(game);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.volume_after);
        EXPECT_EQ(shown(panel, "Panel/Music/On"), c.on_shown);
        EXPECT_EQ(shown(panel, "Panel/Music/Off"), c.off_shown);
        EXPECT_EQ(clicked(game), c.click);
        // Opening the panel on a fresh installation must not create the key, or the next opening
        // would treat it as a stored choice.
        EXPECT_EQ(engine::Prefs::has_key(PrefKeys::music), c.music.has_value());
    }
}

TEST(Settings, SoundSwitchButtonsStoreAndSetTheListenerVolume)
{
    auto game = boot();
    engine::GameObject& panel = open_panel(game);
    // The On image is visible while the sound is on, and pressing it turns the sound off; the two
    // images then trade places.
    ASSERT_TRUE(game.click("Settings/Panel/Music/On")); // bound to switching off
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::music), 0);
    EXPECT_FALSE(shown(panel, "Panel/Music/On"));
    EXPECT_TRUE(shown(panel, "Panel/Music/Off"));
    // Switching off is silent, so the sound found after the next press belongs to switching on.
    EXPECT_FALSE(clicked(game));

    ASSERT_TRUE(game.click("Settings/Panel/Music/Off")); // bound to switching on
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::music), 1);
    EXPECT_TRUE(shown(panel, "Panel/Music/On"));
    EXPECT_FALSE(shown(panel, "Panel/Music/Off"));
    EXPECT_TRUE(clicked(game));
}

TEST(Settings, TheSecondSwitchOnlyShowsAndStoresItself)
{
    auto game = boot();
    engine::GameObject& panel = open_panel(game);
    ASSERT_TRUE(game.click("Settings/Panel/SlowMo/On")); // bound to switching off
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::SlowMo), 0);
    EXPECT_FALSE(shown(panel, "Panel/SlowMo/On"));
    EXPECT_TRUE(shown(panel, "Panel/SlowMo/Off"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f); // everything stays audible
    game.click("Settings/Panel/Close");
    // The panel is gone only after a frame has run, so the step comes before the check and before
    // a second panel is opened.
    game.step();
    EXPECT_EQ(game.find("Settings"), nullptr);

    // Opened again, the panel shows the stored switch.
    engine::GameObject& again = open_panel(game);
    EXPECT_FALSE(shown(again, "Panel/SlowMo/On"));
    EXPECT_TRUE(shown(again, "Panel/SlowMo/Off"));
    // Despite its name this works on the second switch: it stores 1 under SlowMo and swaps that
    // switch's images.
    again.get_component<Settings>()->SoundOn();
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::SlowMo), 1);
    EXPECT_TRUE(shown(again, "Panel/SlowMo/On"));
    EXPECT_FALSE(shown(again, "Panel/SlowMo/Off"));
}

TEST(Settings, SensitivityIsStoredAsAWholeNumberAndShownNextTime)
{
    auto game = boot();
    engine::Time::set_scale(0.0f); // opened from a paused mission
    engine::GameObject& panel = open_panel(game);
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    // The fraction is cut off and not rounded: 7.8 becomes 7, where rounding would give 8. The
    // stored preference and Constants::Sensivity must both hold the whole number.
    slider(panel, "Panel/Sensitivity").set_value(7.8f);
    EXPECT_EQ(engine::Prefs::get_float(PrefKeys::sensitivity), 7.0f);
    EXPECT_EQ(Constants::Sensivity, 7.0f);
    game.click("Settings/Panel/Close");
    game.step();

    engine::GameObject& again = open_panel(game);
    // This is a new panel, so its slider can show 7 only by loading the value that was kept.
    EXPECT_EQ(slider(again, "Panel/Sensitivity").value(), 7.0f);
}

TEST(Settings, APanelWithoutAMenuManagerStillSwitchesTheSound)
{
    auto game = boot("Bare");
    engine::Prefs::set_int(PrefKeys::music, 1);
    // Starts at 0 so that the volume of 1 below has to come from opening the panel with music
    // stored as 1.
    engine::AudioListener::set_volume(0.0f);
    engine::GameObject& panel = open_panel(game);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(shown(panel, "Panel/Music/On"));
    // The missing button sound is logged as a plain message and not as an error, as the count
    // below confirms. clicked() cannot be used here, since it needs the manager's audio source.
    EXPECT_TRUE(game.logged("no menu manager to play the button sound"));
    EXPECT_EQ(game.error_count(), 0u);
}
