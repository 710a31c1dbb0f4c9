// Presses, clicks and drags reaching widgets, as a player (or a test) makes them.
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_service.h"
#include "tests/engine/ui/ui_probe.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.load_scene("Menu");
        game.step();
        probe = game.find("Probe")->get_component<test_ui::UiProbe>();
    }
    engine::Button& button(const char* path) { return *game.find(path)->get_component<engine::Button>(); }
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/ui", .values = {{"screen.width", "1920"}, {"screen.height", "1080"}}});
    test_ui::UiProbe* probe = nullptr;
};

TEST_F(Input, ClickRunsContentBindingsThenRunTimeHandlers)
{
    std::vector<std::string> order;
    button("Canvas/Panel/Play").on_click().add_listener([&] { order.push_back(probe->hits == 1 && probe->total == 10 ? "after" : "before"); });
    ASSERT_TRUE(game.click("Canvas/Panel/Play"));
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(probe->total, 10); // the binding's fixed argument
    EXPECT_EQ(order, (std::vector<std::string>{"after"}));

    // A failing handler is logged and the others still run.
    button("Canvas/Panel/Play").on_click().add_listener([] { throw std::runtime_error("handler broke"); });
    button("Canvas/Panel/Play").on_click().add_listener([&] { order.push_back("last"); });
    EXPECT_TRUE(game.click("Canvas/Panel/Play"));
    EXPECT_TRUE(game.logged_error("handler broke"));
    EXPECT_EQ(order.back(), "last");

    // Removing the run-time handlers keeps the content's bindings.
    button("Canvas/Panel/Play").on_click().remove_all_listeners();
    EXPECT_TRUE(game.click("Canvas/Panel/Play"));
    EXPECT_EQ(probe->hits, 3);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(Input, ClickRefusesWhatAPlayerCouldNotPress)
{
    // The door refuses, with a reason, what a player could not press.
    EXPECT_NE(game.door().click("Canvas/Panel/Locked"), "");  // not interactable
    EXPECT_NE(game.door().click("Canvas/Panel/Nothing"), ""); // no such object
    button("Canvas/Panel/Play").set_enabled(false);
    EXPECT_NE(game.door().click("Canvas/Panel/Play"), "");
    button("Canvas/Panel/Play").set_enabled(true);
    engine::GameObject* panel = game.find("Canvas/Panel");
    panel->set_active(false);
    EXPECT_NE(game.door().click("Canvas/Panel/Play"), "");
    panel->set_active(true);
    // A slider is not a button: clicking it moves the slider, not the button's binding.
    EXPECT_TRUE(game.click("Canvas/Panel/Volume"));
    game.step();
    EXPECT_EQ(probe->hits, 0);
}

TEST_F(Input, PressAtReachesTheTopmostWidgetDuringTheNextFrame)
{
    // On the button's label (which does not catch the pointer): the button.
    game.press_at({960, 640});
    EXPECT_EQ(probe->hits, 0);
    game.step();
    EXPECT_EQ(probe->hits, 1);
    game.step();
    EXPECT_EQ(probe->hits, 1); // a press is used once

    // A widget drawn later covers the button and takes the press.
    auto& cover = game.engine().create_object("Cover", &game.find("Canvas/Panel")->transform());
    cover.add_component<engine::Image>();
    game.press_at({960, 640});
    game.step();
    EXPECT_EQ(probe->hits, 1);
    cover.set_active(false);

    // The locked button swallows the press; empty screen does nothing.
    game.press_at({1260, 640});
    game.press_at({5, 5});
    game.step();
    EXPECT_EQ(probe->hits, 1);

    // A slider jumps to where it is pressed; the scrollbar centres its handle there.
    game.press_at({760 + 0.3f * 400, 440});
    game.press_at({960, 240});
    game.step();
    EXPECT_FLOAT_EQ(game.find("Canvas/Panel/Volume")->get_component<engine::Slider>()->value(), 3.0f);
    EXPECT_EQ(probe->changes, (std::vector<float>{3.0f}));
    EXPECT_FLOAT_EQ(game.find("Canvas/Panel/Scroll")->get_component<engine::Scrollbar>()->value(), 0.5f);
}

TEST_F(Input, DragDeliversBeginMovesAndEndWithPointerPositions)
{
    ASSERT_TRUE(game.drag("Canvas/Panel/Dial", {360, 540}, {360, 680}, 2));
    auto& seen = game.find("Canvas/Panel/Dial")->get_component<test_ui::DragProbe>()->seen;
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].phase, 'b');
    EXPECT_EQ(seen[0].position, glm::vec2(360, 540));
    EXPECT_EQ(seen[1].phase, 'd');
    EXPECT_EQ(seen[1].position, glm::vec2(360, 610));
    EXPECT_EQ(seen[1].delta, glm::vec2(0, 70));
    EXPECT_EQ(seen[2].position, glm::vec2(360, 680));
    EXPECT_EQ(seen[3].phase, 'e');
    EXPECT_EQ(seen[3].position, glm::vec2(360, 680));
    EXPECT_EQ(game.input().pointer(), glm::vec2(360, 680));

    // A slider follows the pointer while dragged.
    ASSERT_TRUE(game.drag("Canvas/Panel/Volume", {760, 440}, {1160, 440}, 4));
    EXPECT_EQ(probe->changes, (std::vector<float>{0.0f, 3.0f, 5.0f, 8.0f, 10.0f}));

    // Nothing to drag: an inactive object, an object without receivers, no object.
    game.find("Canvas/Panel/Dial")->set_active(false);
    EXPECT_FALSE(game.drag("Canvas/Panel/Dial", {0, 0}, {0, 100}));
    EXPECT_FALSE(game.drag("Canvas/Panel/Bar", {0, 0}, {0, 100}));
    EXPECT_FALSE(game.drag("Canvas/Nope", {0, 0}, {0, 100}));
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Input, DesktopPointerClicksOrDragsByDistanceMoved)
{
    auto* ui = game.engine().service<engine::UiService>();
    auto& seen = game.find("Canvas/Panel/Dial")->get_component<test_ui::DragProbe>()->seen;

    // Down and up in place: a click, delivered in the next frame.
    ui->pointer_down({960, 640});
    ui->pointer_move({962, 641});
    ui->pointer_up({962, 641});
    game.step();
    EXPECT_EQ(probe->hits, 1);

    // Down on the dial and away: a drag from the press point.
    EXPECT_TRUE(ui->wants_pointer({360, 540}));
    EXPECT_FALSE(ui->wants_pointer({5, 5}));
    ui->pointer_down({360, 540});
    ui->pointer_move({360, 560});
    ui->pointer_move({360, 600});
    ui->pointer_up({360, 600});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].position, glm::vec2(360, 540));
    EXPECT_EQ(seen[2].delta, glm::vec2(0, 40));
    EXPECT_EQ(seen[3].phase, 'e');
    game.step();
    EXPECT_EQ(probe->hits, 1); // a drag is not a click
}

} // namespace
