// The display and controls page on the shipped content, through the player's door:
// what a player sets by clicking is applied at once, is there after the game starts
// again, and a rebound key is the one that fires in a mission.
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/media/camera.h"
#include "engine/platform/desktop_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "state/constants.h"
#include "state/game_play_mode.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using engine::Key;

// Drives the shipped settings page by clicks, then boots again on the same data folder to see what
// was kept. The folder is deleted when its DataFolder goes out of scope, so each game is declared
// after it and ends first; inner blocks close one game before the next starts. One helper brings a
// game to the main menu, the next opens the page from there, and two readers look up labels and
// option marks by path. The second test carries the folder into a mission and checks the view
// angle and the fire key there.
struct DataFolder {
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for folders within one process: the first name ends in -1, the second in -2.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("hunt-desktop-page-" + std::to_string(::getpid()) + "-" + std::to_string(++count()));
    DataFolder() { std::filesystem::create_directories(path); }
    ~DataFolder() { std::filesystem::remove_all(path); }
    // The number lives inside the function, so the struct needs no separate definition for it and
    // every folder in the process draws from the same count.
    static int& count()
    {
        static int n = 0;
        return n;
    }
};

test::Harness start(const DataFolder& data)
{
    auto game = test::Harness::boot({.content = "content", .seed = 4, .data_dir = data.path});
    game.load_scene("MainMenuSniper");
    game.step();
    // An empty answer means that nothing stops the press. Asking first lets the same helper serve
    // a start where the privacy panel is up and one where it is not.
    if (game.door().press_blocker("Canvas/Privacy/Accept").empty())
        game.click("Canvas/Privacy/Accept");
    game.step();
    return game;
}

// From the main menu's settings button to the page.
void open_page(test::Harness& game)
{
    // An ASSERT leaves the enclosing function with a plain return, so this helper must return
    // void; start returns the game and therefore uses none.
    ASSERT_TRUE(game.click("Canvas/Main/Settings"));
    game.step(2);
    ASSERT_TRUE(game.click("Settings/Panel/DisplayAndControls"));
    game.step(2);
    ASSERT_NE(game.find("DesktopSettings"), nullptr);
}

// A missing object or text gives a string holding the path, so a failed comparison names the
// widget instead of crashing on a null pointer.
std::string text(test::Harness& game, const std::string& path)
{
    engine::GameObject* o = game.find(path);
    engine::Text* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text() : "<missing " + path + ">";
}

// An option counts as chosen when the image on its Mark child is enabled. A path without a Mark
// reads as not chosen; a Mark that exists must carry an image.
bool marked(test::Harness& game, const std::string& path)
{
    engine::GameObject* o = game.find(path + "/Mark");
    return o && o->get_component<engine::Image>()->enabled();
}

// The trailing slash belongs to the prefix, so widget paths are appended to it directly.
const std::string page = "DesktopSettings/Panel/";

TEST(DesktopSettingsPage, WhatIsClickedIsAppliedAtOnceAndKeptOnRestart)
{
    DataFolder data;
    {
        auto game = start(data);
        open_page(game);
        auto* settings = engine::DesktopSettings::current();
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(marked(game, page + "Display/Mode/Window"));
        EXPECT_EQ(text(game, page + "Display/Resolution/Value"), "1280 x 720");
        EXPECT_EQ(text(game, page + "Controls/Fire/Primary/Label"), "Mouse Left");

        ASSERT_TRUE(game.click(page + "Display/Mode/FullScreen"));
        // One step in the list leads from 1280 x 720 to 1366 x 768; the frame cap below needs two
        // steps to arrive at 60.
        ASSERT_TRUE(game.click(page + "Display/Resolution/Next"));
        ASSERT_TRUE(game.click(page + "Display/Vsync/Off"));
        ASSERT_TRUE(game.click(page + "Display/FrameCap/Next"));
        ASSERT_TRUE(game.click(page + "Display/FrameCap/Next"));
        ASSERT_TRUE(game.click(page + "Display/InvertLook/On"));
        game.step();
        const engine::DisplaySettings d = settings->display();
        EXPECT_EQ(d.mode, engine::WindowMode::Fullscreen);
        EXPECT_EQ(d.resolution, (engine::Resolution{1366, 768}));
        EXPECT_FALSE(d.vsync);
        EXPECT_EQ(d.frame_cap, 60);
        EXPECT_TRUE(settings->controls().invert_look);
        EXPECT_EQ(text(game, page + "Display/Resolution/Value"), "1366 x 768");
        EXPECT_EQ(text(game, page + "Display/FrameCap/Value"), "60 fps");
        EXPECT_TRUE(marked(game, page + "Display/Mode/FullScreen"));
        EXPECT_FALSE(marked(game, page + "Display/Mode/Window"));

        // Rebinding: the key button waits, the next key is taken and does nothing else.
        ASSERT_TRUE(game.click(page + "Controls/Fire/Primary"));
        game.step();
        EXPECT_EQ(text(game, page + "Controls/Fire/Primary/Label"), "...");
        // The hint only has to contain the name of the action being rebound, so its wording can
        // change freely.
        EXPECT_NE(text(game, page + "Hint").find("Fire"), std::string::npos);
        game.key(Key::Space);
        game.step(2);
        EXPECT_EQ(text(game, page + "Controls/Fire/Primary/Label"), "Space");
        EXPECT_EQ(text(game, page + "Hint"), "");
        // Space was Fire's only: the key W is taken from moving forward.
        ASSERT_TRUE(game.click(page + "Controls/Reload/Secondary"));
        game.key(Key::W);
        game.step(2);
        EXPECT_EQ(text(game, page + "Controls/Reload/Secondary/Label"), "W");
        // A dash is the label of a slot that holds no key.
        EXPECT_EQ(text(game, page + "Controls/Moveforward/Primary/Label"), "-");
        // Escape cancels a wait and leaves the key as it was.
        ASSERT_TRUE(game.click(page + "Controls/Aim/Primary"));
        game.key(Key::Escape);
        game.step(2);
        EXPECT_EQ(text(game, page + "Controls/Aim/Primary/Label"), "Mouse Right");
        ASSERT_TRUE(game.click(page + "Back"));
        game.step();
        EXPECT_EQ(game.find("DesktopSettings"), nullptr);
    }
    {
        auto game = start(data);
        auto* settings = engine::DesktopSettings::current();
        ASSERT_NE(settings, nullptr);
        // Read before the page is opened, so the stored values must have been loaded by the start
        // itself and not by the page.
        const engine::DisplaySettings d = settings->display();
        EXPECT_EQ(d.mode, engine::WindowMode::Fullscreen);
        EXPECT_EQ(d.resolution, (engine::Resolution{1366, 768}));
        EXPECT_FALSE(d.vsync);
        EXPECT_EQ(d.frame_cap, 60);
        open_page(game);
        EXPECT_TRUE(marked(game, page + "Display/Mode/FullScreen"));
        EXPECT_TRUE(marked(game, page + "Display/Vsync/Off"));
        EXPECT_TRUE(marked(game, page + "Display/InvertLook/On"));
        EXPECT_EQ(text(game, page + "Display/Resolution/Value"), "1366 x 768");
        EXPECT_EQ(text(game, page + "Controls/Fire/Primary/Label"), "Space");
        EXPECT_EQ(text(game, page + "Controls/Reload/Secondary/Label"), "W");

        // Reset puts the keys back, and that is kept too.
        ASSERT_TRUE(game.click(page + "ResetKeys"));
        game.step();
        EXPECT_EQ(text(game, page + "Controls/Fire/Primary/Label"), "Mouse Left");
        EXPECT_EQ(text(game, page + "Controls/Moveforward/Primary/Label"), "W");
    }
    {
        auto game = start(data);
        // Compares the whole binding table, so an action whose label was not looked at above must
        // be back at its default as well.
        EXPECT_EQ(engine::DesktopSettings::current()->controls().bindings, engine::Bindings::defaults());
    }
}

TEST(DesktopSettingsPage, TheReboundKeyFiresInAMissionAndTheFieldOfViewIsTheViews)
{
    DataFolder data;
    {
        auto game = start(data);
        open_page(game);
        // The slider dragged to its right end: the widest view.
        const std::string slider = page + "Display/FieldOfView/Slider";
        const auto centre = game.door().widget_centre(slider);
        // The centre may be absent, so it is checked before the drag dereferences it.
        ASSERT_TRUE(centre);
        ASSERT_TRUE(game.drag(slider, *centre, *centre + glm::vec2(400, 0)));
        game.step();
        EXPECT_EQ(text(game, page + "Display/FieldOfView/Value"), "110°");
        // The block ends without a press on Back, so both the slider's value and the new key must
        // be kept without closing the page.
        ASSERT_TRUE(game.click(page + "Controls/Fire/Primary"));
        game.key(Key::Space);
        game.step(2);
    }
    auto game = test::Harness::boot({.content = "content", .seed = 4, .data_dir = data.path});
    // The mission is loaded directly, past the menus that would choose the mode and level, so both
    // are set by hand before the scene loads.
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    Constants::currentlevel = 1;
    game.load_scene("Desert Hunting");
    game.step();
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    game.run_for(1.5);
    auto* rack = engine::find_first<engine::WeaponRack>();
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(rack->selected(), nullptr);
    // Without a captured pointer, the missing shot below could just mean that play had not begun.
    ASSERT_TRUE(game.device().pointer_captured());
    auto* view = engine::find_first<engine::FirstPersonPlayer>()->view.get();
    ASSERT_NE(view, nullptr);
    // An exact comparison works here because 110 has an exact float value; it is the same number
    // the page showed as its label.
    EXPECT_EQ(view->game_object().get_component<engine::Camera>()->field_of_view, 110.0f);

    // Shots are counted from this point, so earlier ones do not matter: the left button must add
    // none in a whole second, and Space must then add exactly one.
    const int before = rack->selected()->shots_fired();
    game.fire(); // the left button no longer fires
    game.run_for(1.0);
    EXPECT_EQ(rack->selected()->shots_fired(), before);
    game.key(Key::Space);
    game.step(2);
    EXPECT_EQ(rack->selected()->shots_fired(), before + 1);
    // R reloads the magazine the shot opened.
    EXPECT_FALSE(rack->selected()->is_reloading());
    game.key(Key::R);
    game.step();
    EXPECT_TRUE(rack->selected()->is_reloading());
}

} // namespace
