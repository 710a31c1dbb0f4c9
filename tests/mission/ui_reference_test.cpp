// The mission HUD: objectives before play, the play button, scope and crosshair,
// the kind-and-distance and warning pop-ups.
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/kit/outline.h"
#include "engine/kit/typewriter.h"
#include "engine/media/animator.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "mission/gui_controller.h"
#include "mission/ui_reference.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>

using SniperMode::Animals;
using SniperMode::UiReference;

namespace {

// The hint and the mode are statics that outlive a game, so every boot sets both, and does so
// before the scene loads because the HUD's first frame already depends on them.
test::Harness boot_hud(const std::string& hint = "Testing ", GamePlayMode mode = GamePlayMode::Story)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3, .values = {{"device.memory_mb", "4096"}}});
    GUI_Controller::hint = hint;
    Constants::CurrentSelectedMode = mode;
    game.load_scene("Hud");
    game.step();
    return game;
}

// find gives null for an inactive object, so a hidden text yields a marker with its path, which
// makes a failed comparison readable. An active object at the path must carry a Text.
std::string text_of(test::Harness& game, const std::string& path)
{
    engine::GameObject* object = game.find(path);
    return object ? object->get_component<engine::Text>()->text() : "<inactive " + path + ">";
}

bool active(test::Harness& game, const std::string& path) { return game.find(path) != nullptr; }

} // namespace

TEST(UiReference, FirstFrameShowsTheObjectivesAndFindsTheOutlineASecondLater)
{
    auto game = boot_hud("Hunt 2 stags\nHunt a boar");
    UiReference& hud = *UiReference::This;
    EXPECT_EQ(&hud, game.find("Canvas")->get_component<UiReference>());
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_EQ(text_of(game, "Canvas/Instructions/Title"), " Objectives");
    EXPECT_EQ(text_of(game, "Canvas/Instructions/Objectives"), "  2 stags |   a boar");
    // The typewriter gets the raw hint, not the rewritten objectives line, and text() returns all
    // of it even while the typing is still going on.
    EXPECT_EQ(hud.TypeWritter->text(), "Hunt 2 stags\nHunt a boar");
    EXPECT_TRUE(hud.TypeWritter->is_typing());
    EXPECT_EQ(hud.TotalKilled->text(), "0");
    EXPECT_TRUE(active(game, "Canvas/Instructions"));
    EXPECT_FALSE(active(game, "Canvas/Gameplay"));

    // The reference is empty on the first frame and is filled about a second later, so code that
    // runs before then must allow for a missing outline.
    EXPECT_FALSE(hud.outlinesystemobj);
    game.run_for(1.1);
    EXPECT_EQ(hud.outlinesystemobj.get(), game.find("Main Camera")->get_component<engine::OutlineEffect>());
}

// Each "Hunt" becomes one space, even inside a word, and each line break becomes " | ". So
// "Hunters\r\nHunt" gives a space, "ers", " | " and a space: "\r\n" counts as a single break. The
// doubled spaces in the results come from the space that already followed "Hunt".
TEST(UiReference, ObjectivesLineReplacesHuntAndLineBreaks)
{
    struct Case {
        const char* hint;
        const char* line;
    };
    const Case cases[] = {
        {"Testing ", "Testing "},
        {"Hunt 2 stags\nHunt a boar", "  2 stags |   a boar"},
        {"Hunters\r\nHunt", " ers |  "},
        {"hunt\n\n", "hunt |  | "}, // case matters
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiReference::objectives_line(c.hint), c.line) << c.hint;
}

TEST(UiReference, PlayShowsTheCanvasAndStartsTheClock)
{
    auto game = boot_hud();
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    game.step();
    EXPECT_FALSE(active(game, "Canvas/Instructions"));
    EXPECT_TRUE(active(game, "Canvas/Gameplay"));
    EXPECT_FALSE(GUI_Controller::This->start);
    EXPECT_FALSE(GUI_Controller::gameover);
    EXPECT_TRUE(UiReference::This->outlinesystemobj); // taken again at play, before Init
    game.run_for(2.0);
    EXPECT_EQ(GUI_Controller::This->timeCount, 118);
}

// The distance is doubled first and then rounded: 12.25 gives 24.5 and shows 24, while 12.75 gives
// 25.5 and shows 26. These quarters are exact in a float, so the ties are real ones. 100.4 gives
// 200.8, an ordinary rounding to 201.
TEST(UiReference, ShowStatsDoublesTheDistanceRoundingHalvesToEven)
{
    struct Case {
        float distance;
        const char* shown;
    };
    const Case cases[] = {{12.25f, "24 M"}, {12.75f, "26 M"}, {11.25f, "22 M"}, {10.2f, "20 M"}, {0.0f, "0 M"}, {100.4f, "201 M"}};
    auto game = boot_hud();
    game.click("Canvas/Instructions/Play");
    game.step();
    for (const Case& c : cases) {
        UiReference::This->showStats(Animals::STAG, c.distance);
        EXPECT_EQ(text_of(game, "Canvas/Gameplay/Distance"), c.shown) << c.distance;
    }
    EXPECT_EQ(text_of(game, "Canvas/Gameplay/Info/Kind"), "STAG");
    UiReference::This->showStats(Animals::RABBIT, 1.0f);
    EXPECT_EQ(text_of(game, "Canvas/Gameplay/Info/Kind"), "RABBIT");
    // No frame runs between showStats and these checks, so both animators must report the state at
    // once.
    EXPECT_TRUE(UiReference::This->InfoJpeg->current_state().is_name("InfoStats"));
    EXPECT_TRUE(UiReference::This->InfoText->current_state().is_name("InfoStats"));
}

TEST(UiReference, ASecondAlertWaitsUntilTheFirstHasEnded)
{
    auto game = boot_hud();
    game.click("Canvas/Instructions/Play");
    game.step();
    UiReference& hud = *UiReference::This;
    hud.showAlert(Animals::LION);
    game.step();
    EXPECT_EQ(text_of(game, "Canvas/Gameplay/Alert/Warning"), "LION is Coming");
    EXPECT_TRUE(hud.AlertInfoJpeg->current_state().is_name("InfoStats"));

    game.run_for(1.0);
    // One second in, the first pop-up is still playing, so this call leaves its text alone. The
    // test calls again after the state has ended instead of expecting the refused alert to turn up
    // by itself.
    hud.showAlert(Animals::TIGER);
    EXPECT_EQ(text_of(game, "Canvas/Gameplay/Alert/Warning"), "LION is Coming");

    game.run_for(1.5); // the pop-up's state has ended
    hud.showAlert(Animals::TIGER);
    EXPECT_EQ(text_of(game, "Canvas/Gameplay/Alert/Warning"), "TIGER is Coming");
}

// Levels 1 and 2 lie on either side of the threshold. From 2 up, zooming in enables the outline
// and zooming out disables it; below 2 the toggle leaves it as it was.
TEST(UiReference, ZoomSwitchesScopeAndCrosshairAndOutlinesFromQualityTwo)
{
    for (int quality : {0, 1, 2, 5}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        auto game = boot_hud();
        engine::Quality::set_level(quality);
        game.click("Canvas/Instructions/Play");
        game.step();
        UiReference& hud = *UiReference::This;
        engine::OutlineEffect* outline = hud.outlinesystemobj.get();
        ASSERT_NE(outline, nullptr);
        // The outline is put in the opposite state before each toggle, so a switch can be told
        // from no change. At quality 1 it stays off after zooming in, and below it stays on after
        // zooming out.
        outline->set_enabled(false);

        hud.ZoomToggleInput(true);
        EXPECT_TRUE(active(game, "Canvas/Gameplay/Zoom"));
        EXPECT_FALSE(active(game, "Canvas/Gameplay/CrossHair"));
        EXPECT_EQ(outline->enabled(), quality >= 2);

        outline->set_enabled(true);
        hud.ZoomToggleInput(false);
        EXPECT_FALSE(active(game, "Canvas/Gameplay/Zoom"));
        EXPECT_TRUE(active(game, "Canvas/Gameplay/CrossHair"));
        EXPECT_EQ(outline->enabled(), quality < 2);
    }
}

TEST(UiReference, CrosshairStartsHiddenInContractAndZombieMissions)
{
    for (GamePlayMode mode : {GamePlayMode::Story, GamePlayMode::FreeHunting, GamePlayMode::ContractKilling, GamePlayMode::Zombie,
                              GamePlayMode::EndlessRunning}) {
        auto game = boot_hud("Testing ", mode);
        game.click("Canvas/Instructions/Play");
        game.step();
        bool hidden = mode == GamePlayMode::ContractKilling || mode == GamePlayMode::Zombie;
        EXPECT_EQ(active(game, "Canvas/Gameplay/CrossHair"), !hidden) << static_cast<int>(mode);
        // The mode decides only how the crosshair starts. Zooming out shows it in every mode
        // listed, including the two that began with it hidden.
        UiReference::This->ZoomToggleInput(false);
        EXPECT_TRUE(active(game, "Canvas/Gameplay/CrossHair"));
    }
}
