// The immediate-mode interface: what components draw, the transformation matrix,
// and presses reaching its buttons.
#include "engine/core/engine.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_service.h"
#include "tests/engine/ui/ui_probe.h"
#include "tests/support/harness.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using engine::GuiCommandKind;

struct GuiGame {
    explicit GuiGame(glm::vec2 screen = {1920, 1080})
        : game(test::Harness::boot({.values = {{"screen.width", std::to_string(int(screen.x))}, {"screen.height", std::to_string(int(screen.y))}}}))
    {
        probe = &game.engine().create_object("Probe").add_component<test_ui::UiProbe>();
    }
    engine::Gui& gui() { return *game.engine().headless_gui(); }
    test::Harness game;
    test_ui::UiProbe* probe;
};

TEST(Gui, RunsOncePerFrameAndRecordsOnlyThatFrame)
{
    GuiGame g;
    int frame = 0;
    g.probe->draw = [&](engine::Gui& gui) {
        ++frame;
        gui.label({10, 20, 100, 30}, "frame " + std::to_string(frame), g.probe->style);
        // The matrix starts every frame as identity, whatever the last frame left.
        EXPECT_EQ(gui.matrix(), glm::mat4(1.0f));
        gui.set_matrix(glm::scale(glm::mat4(1.0f), {3, 3, 1}));
    };
    g.game.step(3);
    EXPECT_EQ(g.probe->gui_calls, 3);
    ASSERT_EQ(g.gui().commands().size(), 1u);
    EXPECT_EQ(g.gui().commands()[0].text, "frame 3");
    EXPECT_EQ(g.gui().screen_size(), glm::vec2(1920, 1080));
}

TEST(Gui, ScaledButtonCoversItsTransformedRectangleAndTakesAPressOnce)
{
    // A layout in a 1024 x 768 reference frame on a 2048 x 1536 screen.
    GuiGame g({2048, 1536});
    std::vector<bool> results;
    glm::mat4 restored{0.0f};
    g.probe->draw = [&](engine::Gui& gui) {
        glm::mat4 saved = gui.matrix();
        glm::vec2 scale = gui.screen_size() / glm::vec2(1024, 768);
        gui.set_matrix(glm::scale(glm::mat4(1.0f), {scale, 1.0f}));
        gui.label({1024 - 160, 300, 150, 100}, "equip nightvision goggles");
        results.push_back(gui.button({1024 - 150, 240, 112, 112}, ""));
        // A second button in the same place does not get the same press.
        results.push_back(gui.button({1024 - 150, 240, 112, 112}, "twin"));
        gui.set_matrix(saved);
        restored = gui.matrix();
    };
    g.game.step();
    const engine::GuiCommand* button = g.gui().find(GuiCommandKind::Button, "");
    ASSERT_NE(button, nullptr);
    engine::Rect r = button->screen_bounds();
    EXPECT_FLOAT_EQ(r.x, 1748);
    EXPECT_FLOAT_EQ(r.y, 480);
    EXPECT_FLOAT_EQ(r.x + r.width, 1972);
    EXPECT_FLOAT_EQ(r.y + r.height, 704);
    EXPECT_EQ(restored, glm::mat4(1.0f));
    EXPECT_EQ(g.gui().count(GuiCommandKind::Label), 1u);
    // Between frames the desktop asks whether a click there is the interface's.
    auto* ui = g.game.engine().service<engine::UiService>();
    EXPECT_TRUE(ui->wants_pointer({1800, 1536 - 500}));
    EXPECT_FALSE(ui->wants_pointer({1700, 1536 - 500}));

    // Presses are screen points from the bottom left: (1800, 500) from the top is
    // (1800, 1036) from the bottom.
    results.clear();
    g.game.press_at({1800, 1536 - 500});
    g.game.step();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_TRUE(g.gui().find(GuiCommandKind::Button, "")->pressed);

    // Outside the scaled rectangle (inside the unscaled one), and the frame after.
    results.clear();
    g.game.press_at({900, 1536 - 300});
    g.game.step(2);
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, false}));
}

TEST(Gui, APressNotTakenDuringItsFrameIsDropped)
{
    GuiGame g;
    bool draw_button = false;
    int presses = 0;
    g.probe->draw = [&](engine::Gui& gui) {
        if (draw_button && gui.button({0, 0, 100, 100}, "late"))
            ++presses;
    };
    g.game.press_at({50, 1080 - 50});
    g.game.step();
    draw_button = true;
    g.game.step();
    EXPECT_EQ(presses, 0);
    g.game.press_at({50, 1080 - 50});
    g.game.step();
    EXPECT_EQ(presses, 1);
}

TEST(Gui, ZeroScaleMatrixMakesButtonsUnpressable)
{
    GuiGame g;
    bool pressed = true;
    g.probe->draw = [&](engine::Gui& gui) {
        gui.set_matrix(glm::scale(glm::mat4(1.0f), {0, 1, 1}));
        pressed = gui.button({0, 0, 100, 100}, "flat");
    };
    g.game.press_at({0, 1080 - 50});
    g.game.step();
    EXPECT_FALSE(pressed);
}

} // namespace
