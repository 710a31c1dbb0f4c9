// The desktop front end's settings in the preference store: what is set is read back
// by the next start, a run's overrides are never stored, and stored values that
// cannot be used fall back to the defaults with a warning and stay stored.
#include "engine/platform/desktop_settings.h"

#include "engine/platform/desktop_pref_keys.h"
#include "engine/prefs/pref_store.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::DesktopSettings;
using engine::PrefStore;
using engine::Resolution;
using engine::WindowMode;

// The process id keeps test runs going on at the same time out of each other's store. Within one
// process the path is the same at each call, so the test that uses it removes the file before and
// after.
std::filesystem::path store_path()
{
    return std::filesystem::temp_directory_path() / ("desktop-settings-test-" + std::to_string(::getpid()) + ".db");
}

TEST(DesktopSettings, WhatIsSetIsThereAtTheNextStartAndOverridesAreNot)
{
    const auto path = store_path();
    std::filesystem::remove(path);
    {
        // Each block stands for one run of the program. The store is declared before the settings
        // that are given a pointer to it, so it outlives them, and it is gone before the next
        // block opens the same file.
        PrefStore prefs(path);
        DesktopSettings s(&prefs);
        EXPECT_EQ(s.display(), engine::DisplaySettings{});
        s.set_mode(WindowMode::Fullscreen);
        EXPECT_TRUE(s.set_resolution({1600, 900}));
        s.set_vsync(false);
        EXPECT_TRUE(s.set_frame_cap(120));
        s.set_field_of_view(75.0f);
        s.set_invert_look(true);
        EXPECT_TRUE(s.bind(engine::Action::Fire, 1, engine::Key::Space));
        // For this run only.
        s.override_mode(WindowMode::Windowed);
        s.override_resolution({1024, 576});
        EXPECT_EQ(s.display().mode, WindowMode::Windowed);
        EXPECT_EQ(s.display().resolution, (Resolution{1024, 576}));
    }
    {
        PrefStore prefs(path);
        DesktopSettings s(&prefs);
        const engine::DisplaySettings d = s.display();
        // Fullscreen here, and 1600x900 below, were set in the first run; Windowed and 1024x576
        // would mean that its overrides had reached the store.
        EXPECT_EQ(d.mode, WindowMode::Fullscreen);
        EXPECT_EQ(d.resolution, (Resolution{1600, 900}));
        EXPECT_FALSE(d.vsync);
        EXPECT_EQ(d.frame_cap, 120);
        EXPECT_EQ(d.field_of_view, 75.0f);
        EXPECT_TRUE(s.controls().invert_look);
        EXPECT_EQ(s.controls().bindings.key(engine::Action::Fire, 1), engine::Key::Space);
        // A page change replaces the run's override.
        s.override_resolution({1024, 576});
        EXPECT_TRUE(s.set_resolution({1280, 720}));
        EXPECT_EQ(s.display().resolution, (Resolution{1280, 720}));
        EXPECT_FALSE(s.set_resolution({10, 10}));
        EXPECT_FALSE(s.set_frame_cap(-1));
    }
    std::filesystem::remove(path);
}

TEST(DesktopSettings, StoredValuesThatCannotBeUsedReadAsTheDefaults)
{
    auto game = test::Harness::boot();
    auto* prefs = game.engine().service<PrefStore>();
    ASSERT_NE(prefs, nullptr);
    prefs->set_int(DesktopPrefKeys::window_mode, 7);
    // Width and height are judged as a pair, which is why the warning looked for below names them
    // together.
    prefs->set_int(DesktopPrefKeys::width, 20);
    prefs->set_int(DesktopPrefKeys::height, 20);
    prefs->set_int(DesktopPrefKeys::frame_cap, -5);
    prefs->set_float(DesktopPrefKeys::field_of_view, 400.0f);
    prefs->set_string(DesktopPrefKeys::binding(engine::Action::Fire), "Trigger Finger");
    DesktopSettings s(prefs);
    EXPECT_EQ(s.display(), engine::DisplaySettings{});
    EXPECT_EQ(s.controls(), engine::ControlSettings{});
    // Only the start of each warning is matched, up to the key, so the rest of its wording may
    // change freely.
    for (const char* key : {"desktop.window_mode", "desktop.width/height", "desktop.frame_cap", "desktop.field_of_view", "desktop.bind.fire"})
        EXPECT_TRUE(game.logged(std::string("the stored '") + key)) << key;
    EXPECT_EQ(prefs->get_string(DesktopPrefKeys::binding(engine::Action::Fire)), "Trigger Finger") << "left for the player to change";
}

TEST(DesktopSettings, SizesAreReadFromTheCommandLineForm)
{
    struct Case {
        const char* text;
        std::optional<Resolution> size;
    };
    // 640x360 passes and 639x360 does not, which pins the smallest width. The long number is there
    // because it does not fit a 32-bit int.
    for (const Case& c : {Case{"1600x900", Resolution{1600, 900}}, Case{"1920X1080", Resolution{1920, 1080}},
                          Case{"640x360", Resolution{640, 360}}, Case{"639x360", std::nullopt}, Case{"1600x", std::nullopt},
                          Case{"x900", std::nullopt}, Case{"1600 x 900", std::nullopt}, Case{"-1600x900", std::nullopt},
                          Case{"99999999999x900", std::nullopt}, Case{"", std::nullopt}}) {
        std::string error;
        EXPECT_EQ(engine::parse_resolution(c.text, error), c.size) << c.text;
        // An error text and a size exclude each other: exactly one of them comes back. The string
        // is made anew for each case, so an earlier message cannot linger in it.
        EXPECT_EQ(error.empty(), c.size.has_value()) << c.text;
    }
}

TEST(DesktopSettings, LookScaleFollowsTheGamesSensitivity)
{
    auto game = test::Harness::boot();
    auto* s = game.engine().service<DesktopSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->look_scale(), 1.0f) << "never set";
    auto* prefs = game.engine().service<PrefStore>();
    // The scale is the stored value over 5, with a floor of 0.1: 10 gives 2, 1 gives 0.2, and 0
    // gives 0.1 where the division would give 0. The service is already running when the values
    // change, so look_scale() has to pick them up without a restart.
    for (auto [stored, scale] : {std::pair{5.0f, 1.0f}, std::pair{10.0f, 2.0f}, std::pair{1.0f, 0.2f}, std::pair{0.0f, 0.1f}}) {
        prefs->set_float(DesktopPrefKeys::shared_look_sensitivity, stored);
        EXPECT_FLOAT_EQ(s->look_scale(), scale) << stored;
    }
}

} // namespace
