// The night and snow level controllers: which level content the per-level flags
// switch on, the night look, and the goggles button laid out in the reference frame.
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/media/material.h"
#include "engine/media/media_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_service.h"
#include "mission/gui_controller.h"
#include "mission/level_controller.h"
#include "mission/night_vision.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <set>
#include <string>
#include <vector>

namespace {

// Level choice is driven by integer preferences, so the flags are stored before the scene loads
// and one step is run before anything is inspected. The tests then look at three results: which
// scene objects are active, which commands the GUI drew in the latest frame, and whether the two
// cameras' goggle effects are enabled. Those that need the goggles controls first start play, and
// presses are fed in as screen points followed by a step.
test::Harness boot_with_flags(const std::string& scene, const std::vector<std::string>& flags, int width = 2048, int height = 1536)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission",
                                     .seed = 3,
                                     .values = {{"screen.width", std::to_string(width)}, {"screen.height", std::to_string(height)}}});
    for (const std::string& key : flags)
        engine::Prefs::set_int(key, 1);
    game.load_scene(scene);
    game.step();
    return game;
}

engine::Gui& gui(test::Harness& game) { return game.engine().service<engine::UiService>()->gui(); }

// The result points into the GUI's own command list, which changes from frame to frame, so read it
// before stepping the game again.
std::vector<const engine::GuiCommand*> drawn(test::Harness& game, engine::GuiCommandKind kind)
{
    std::vector<const engine::GuiCommand*> out;
    for (const auto& c : gui(game).commands())
        if (c.kind == kind)
            out.push_back(&c);
    return out;
}

// Relies on the lookup passing over inactive objects, so a misspelt path also reads as inactive.
bool active(test::Harness& game, const std::string& path) { return game.find(path) != nullptr; }

// Both the camera and its component must exist, as neither lookup is checked for null.
NightVision& effect(test::Harness& game, const char* camera) { return *game.find(camera)->get_component<NightVision>(); }

// Starts play so the goggles controls show.
void play(test::Harness& game)
{
    // The controls are drawn during a step, so starting play alone would leave the command list as
    // it was.
    GUI_Controller::This->overmethod();
    game.step();
}

} // namespace

TEST(LevelController, FlagsPickTheFirstWolfAndTheFirstBoarLevel)
{
    struct Case {
        std::vector<std::string> flags;
        std::set<std::string> shown;
        bool night;
        bool rocks;
    };
    const std::vector<std::string> levels{"Wolf3", "Wolf4", "Wolf6", "Wolf8", "Boar3", "Boar5", "Boar6", "Boar7"};
    // Wolf and boar levels are picked separately, each taking the lowest flagged number:
    // Wolflevel3 with Wolflevel6 shows only Wolf3, while Wolflevel3 with Boarlevel6 shows both.
    // The rocks do not simply follow the level shown: Wolflevel6 with Wolflevel8 shows only Wolf6,
    // yet the rocks are gone.
    const Case cases[] = {
        {{}, {}, false, true},
        {{"Wolflevel3", "Wolflevel6"}, {"Wolf3"}, true, true},
        {{"Wolflevel4"}, {"Wolf4"}, true, true},
        {{"Wolflevel8"}, {"Wolf8"}, true, false},
        {{"Wolflevel6", "Wolflevel8"}, {"Wolf6"}, true, false},
        {{"Boarlevel5", "Boarlevel7"}, {"Boar5"}, true, false},
        {{"Wolflevel3", "Boarlevel6"}, {"Wolf3", "Boar6"}, true, false},
        {{"Staglevel1", "Wolflevel5"}, {}, false, true}, // the snow levels' flags
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& f : c.flags)
            label += f + " ";
        SCOPED_TRACE("flags: " + label);
        auto game = boot_with_flags("Night Forest", c.flags);
        // Every level name is checked, not just the expected ones, so a level switched on by
        // mistake fails too.
        for (const std::string& level : levels)
            EXPECT_EQ(active(game, level), c.shown.count(level) == 1) << level;
        EXPECT_EQ(active(game, "Rocks"), c.rocks);
        EXPECT_EQ(active(game, "Sun"), !c.night);
        engine::Material* sky = engine::RenderSettings::skybox();
        if (c.night) {
            // Stops the test before a null material is dereferenced; by day no skybox is set at
            // all.
            ASSERT_NE(sky, nullptr);
            EXPECT_EQ(sky->shader_name, "Skybox/Procedural");
            EXPECT_EQ(engine::RenderSettings::ambient_light(), (engine::Color{0.074f, 0.073f, 0.073f, 1.0f}));
        } else {
            EXPECT_EQ(sky, nullptr);
        }
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(LevelController, GogglesControlsShowOnlyWhileTheMissionRuns)
{
    auto game = boot_with_flags("Night Forest", {"Wolflevel4"});
    game.step();
    EXPECT_TRUE(drawn(game, engine::GuiCommandKind::Button).empty()); // before play
    play(game);
    EXPECT_EQ(drawn(game, engine::GuiCommandKind::Button).size(), 1u);
    ASSERT_TRUE(gui(game).find(engine::GuiCommandKind::Label, "equip nightvision goggles"));
    // Pausing empties the whole command list, the label as well as the button.
    GUI_Controller::gameover = true; // paused
    game.step();
    EXPECT_TRUE(gui(game).commands().empty());

    auto day = boot_with_flags("Night Forest", {});
    play(day);
    EXPECT_TRUE(gui(day).commands().empty());
}

TEST(LevelController, ButtonRectangleScalesWithTheScreen)
{
    struct Case {
        std::string flag;
        int width, height;
        glm::vec2 top_left, bottom_right;
    };
    // The rectangle is laid out in a 1024 by 768 frame, with x from 150 to 38 short of the right
    // edge and y from 240 to 352. Each axis has its own factor: 2048 by 1536 doubles both, giving
    // 2048 - 300 = 1748 and 480, while 1920 by 1080 uses 1.875 across and 1.40625 down, giving
    // 1638.75 and 337.5.
    const Case cases[] = {
        {"Wolflevel3", 2048, 1536, {1748, 480}, {1972, 704}},
        {"Boarlevel3", 1024, 768, {874, 240}, {986, 352}},
        {"Wolflevel8", 1920, 1080, {1920.0f - 150 * 1.875f, 240 * 1.40625f}, {1920.0f - 38 * 1.875f, 352 * 1.40625f}},
        {"Boarlevel6", 2048, 1536, {1748, 480}, {1980, 790}}, // the taller button of that level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto game = boot_with_flags("Night Forest", {c.flag}, c.width, c.height);
        play(game);
        auto buttons = drawn(game, engine::GuiCommandKind::Button);
        ASSERT_EQ(buttons.size(), 1u);
        // Compared in pixels from the top left, unlike presses, which count y from the bottom.
        engine::Rect r = buttons[0]->screen_bounds();
        EXPECT_NEAR(r.x, c.top_left.x, 0.01f);
        EXPECT_NEAR(r.y, c.top_left.y, 0.01f);
        EXPECT_NEAR(r.x + r.width, c.bottom_right.x, 0.01f);
        EXPECT_NEAR(r.y + r.height, c.bottom_right.y, 0.01f);
        EXPECT_EQ(buttons[0]->text, "");
    }
}

TEST(LevelController, EachPressFlipsBothGoggleEffects)
{
    auto game = boot_with_flags("Night Forest", {"Boarlevel5"});
    play(game);
    auto& controller = *game.find("Levels")->get_component<LevelController>();
    // The button's centre, (1860, 592) from the top left, as a point from the bottom left.
    const glm::vec2 press{1860.0f, 1536.0f - 592.0f};

    game.press_at(press);
    game.step();
    EXPECT_TRUE(controller.nightmode);
    EXPECT_TRUE(effect(game, "Main Camera").enabled());
    EXPECT_TRUE(effect(game, "Scope Camera").enabled());
    // The label is looked for one step after the flag has flipped, so that a whole frame has been
    // drawn in the new state.
    game.step();
    EXPECT_FALSE(gui(game).find(engine::GuiCommandKind::Label, "equip nightvision goggles"));

    game.press_at(press);
    game.step();
    EXPECT_FALSE(controller.nightmode);
    EXPECT_FALSE(effect(game, "Main Camera").enabled());
    EXPECT_FALSE(effect(game, "Scope Camera").enabled());
    game.step();
    EXPECT_TRUE(gui(game).find(engine::GuiCommandKind::Label, "equip nightvision goggles"));

    // Well outside the button, which covers x 1748 to 1972 and, counted from the bottom, y 832 to
    // 1056.
    game.press_at({100.0f, 100.0f}); // elsewhere
    game.step();
    EXPECT_FALSE(controller.nightmode);
}

TEST(LevelController, WolfAndBoarLevelsDrawTwoButtonsInOnePlaceAndAPressFlipsOnce)
{
    // One wolf and one boar flag give a button each. If the press counted for both, the mode would
    // flip twice and end up off again, so finding it on proves a single flip.
    auto game = boot_with_flags("Night Forest", {"Wolflevel3", "Boarlevel3"});
    play(game);
    auto buttons = drawn(game, engine::GuiCommandKind::Button);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->screen_bounds().x, buttons[1]->screen_bounds().x);
    game.press_at({1860.0f, 1536.0f - 592.0f});
    game.step();
    EXPECT_TRUE(game.find("Levels")->get_component<LevelController>()->nightmode);
    EXPECT_TRUE(effect(game, "Main Camera").enabled());
}

TEST(LevelControllerSnow, EachFlaggedLevelIsShownAndThePlayerEndsAtTheLastStartPoint)
{
    struct Case {
        std::vector<std::string> flags;
        std::set<std::string> shown;
        const char* start; // null: the player stays
    };
    // Unlike the night scene, every flagged level is shown here. When stag and wolf flags are both
    // set, the player ends at the wolf point, whichever flag is listed first.
    const Case cases[] = {
        {{}, {}, nullptr},
        {{"Staglevel1"}, {"Stag1"}, "StagCamPoint"},
        {{"Staglevel6"}, {"Stag6"}, "StagCamPoint"},
        {{"Staglevel1", "Wolflevel5"}, {"Stag1", "Wolf5"}, "WolfCamPoint"},
        {{"Wolflevel7", "Staglevel6"}, {"Stag6", "Wolf7"}, "WolfCamPoint"},
        {{"Wolflevel3", "Boarlevel5"}, {}, nullptr}, // the night levels' flags
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags.size()) + " flags, shown " + std::to_string(c.shown.size()));
        auto game = boot_with_flags("Snow", c.flags);
        for (const char* level : {"Stag1", "Stag6", "Wolf5", "Wolf7"})
            EXPECT_EQ(active(game, level), c.shown.count(level) == 1) << level;
        engine::Transform& player = game.find("Player")->transform();
        if (c.start) {
            engine::Transform& start = game.find(c.start)->transform();
            EXPECT_TRUE(glm::all(glm::epsilonEqual(player.position(), start.position(), 1e-4f)));
            // A quaternion and its negative describe the same rotation, so the absolute value of
            // the dot product is compared with 1.
            EXPECT_NEAR(std::abs(glm::dot(player.rotation(), start.rotation())), 1.0f, 1e-4f);
        } else {
            EXPECT_TRUE(glm::all(glm::epsilonEqual(player.position(), glm::vec3(0, 1, 0), 1e-4f)));
        }
    }
}
