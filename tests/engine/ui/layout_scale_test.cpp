// The interface scaled with the window: with a layout reference, widgets grow with
// the screen, edge anchors stay at the edges, and a press lands where the scaled
// widget is drawn.
#include "engine/ui/ui_service.h"
#include "tests/engine/input/door_scene.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutScale, WidgetsScaleToFitAndKeepTheirAnchors)
{
    struct Case {
        glm::vec2 screen;
        float scale;
    };
    for (const Case& c : {Case{{1280, 720}, 1.0f}, Case{{1920, 1080}, 1.5f}, Case{{2560, 1080}, 1.5f}, Case{{1024, 768}, 0.8f}}) {
        SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        auto game = test::Harness::boot({.values = {{"screen.width", std::to_string(int(c.screen.x))},
                                                    {"screen.height", std::to_string(int(c.screen.y))}}});
        auto& e = game.engine();
        auto* ui = e.service<engine::UiService>();
        ui->set_layout_reference(engine::UiService::default_screen_size);
        EXPECT_FLOAT_EQ(ui->layout_scale(), c.scale);
        auto& canvas = door_test::canvas(e);
        door_test::Clicks clicks;
        auto& corner = door_test::button(e, canvas, "Corner", {100, 100}, clicks); // 200 x 100 from (100, 100)
        // Pinned to the top right corner, 20 units in.
        auto& pinned = door_test::widget(e, canvas, "Pinned", {-20, -20}, {50, 50});
        auto* rect = pinned.get_component<engine::RectTransform>();
        rect->set_anchors({1, 1}, {1, 1});
        rect->set_pivot({1, 1});
        game.step();

        const engine::Rect r = engine::RectTransform::screen_rect(corner.game_object());
        EXPECT_NEAR(r.x, 100 * c.scale, 0.01f);
        EXPECT_NEAR(r.width, 200 * c.scale, 0.01f);
        const engine::Rect p = engine::RectTransform::screen_rect(pinned);
        EXPECT_NEAR(p.x + p.width, c.screen.x - 20 * c.scale, 0.01f);
        EXPECT_NEAR(p.y + p.height, c.screen.y - 20 * c.scale, 0.01f);
        // A press where the scaled button is drawn, beyond its unscaled rectangle.
        ASSERT_TRUE(game.click_at({r.x + r.width - 2, r.y + r.height - 2}));
        EXPECT_EQ(clicks.count, 1);
    }
}

} // namespace
