// Retained widgets: layout on the screen, value rules of images, sliders and
// scrollbars, and what content sets on them.
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"
#include "tests/engine/ui/ui_probe.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Rect;

// Layout is float arithmetic, so each side is compared within a thousandth of a pixel. The checks
// are non-fatal: a wrong rectangle reports all of its wrong sides, and the test goes on.
void expect_rect(const Rect& got, const Rect& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// Each test gets a fresh fixture and so its own booted game. Member initialisers run before SetUp,
// which is why the scene can be loaded there. One frame is stepped before the tests look at the
// widgets, and an error logged by then stops the test before its body runs.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.load_scene("Menu");
        game.step();
        ASSERT_EQ(game.error_count(), 0u);
    }
    // The path must name an existing object, since the result of find is dereferenced unchecked.
    engine::Rect screen_rect(const char* path) { return engine::RectTransform::screen_rect(*game.find(path)); }
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/ui", .values = {{"screen.width", "1920"}, {"screen.height", "1080"}}});
};

TEST_F(Widgets, LayoutFollowsAnchorsPivotAndTheParentRectangle)
{
    // Canvas 1920 x 1080; the panel stretches with a 100 px margin; the button is
    // pinned to the panel's centre, 100 px up; its label stretches over it; an
    // object without a rectangle transform fills its parent.
    expect_rect(screen_rect("Canvas"), {0, 0, 1920, 1080});
    // 1920 - 2 * 100 = 1720 wide and 1080 - 2 * 100 = 880 high.
    expect_rect(screen_rect("Canvas/Panel"), {100, 100, 1720, 880});
    // The panel's centre is (960, 540) and y grows upwards, so the button's centre is (960, 640).
    // Taking off half of 200 x 80 gives the corner (860, 600).
    expect_rect(screen_rect("Canvas/Panel/Play"), {860, 600, 200, 80});
    expect_rect(screen_rect("Canvas/Panel/Play/Label"), {860, 600, 200, 80});
    expect_rect(screen_rect("Canvas/Panel/Bar"), {100, 100, 1720, 880});

    // A corner anchor with a pivot at the widget's own corner.
    auto& corner = game.engine().create_object("Corner", &game.find("Canvas/Panel")->transform());
    auto& rt = corner.add_component<engine::RectTransform>();
    // The panel's top right corner is (1820, 980). The offset puts the pivot at (1810, 970), and
    // as the pivot is the widget's own top right corner, the whole size is taken off: (1760, 950).
    rt.set_anchors({1, 1}, {1, 1});
    rt.set_pivot({1, 1});
    rt.set_size_delta({50, 20});
    rt.set_anchored_position({-10, -10});
    expect_rect(rt.screen_rect(), {1760, 950, 50, 20});
}

TEST_F(Widgets, RotationScaleAndTransformMovesApplyAboutThePivot)
{
    auto* play = game.find("Canvas/Panel/Play");
    play->transform().set_local_euler_angles({0, 0, 90});
    // A quarter turn about the centre (960, 640) swaps the sides to 80 x 200, so the corner is
    // (960 - 40, 640 - 100).
    expect_rect(screen_rect("Canvas/Panel/Play"), {920, 540, 80, 200});
    // Children turn with their parent.
    expect_rect(screen_rect("Canvas/Panel/Play/Label"), {920, 540, 80, 200});

    // glm takes w first, so this is the identity. It undoes the turn, so that the next rectangle
    // shows the scale alone: 400 x 40 about (960, 640).
    play->transform().set_local_rotation(glm::quat(1, 0, 0, 0));
    play->transform().set_local_scale({2, 0.5f, 1});
    expect_rect(screen_rect("Canvas/Panel/Play"), {760, 620, 400, 40});

    // Moving the transform (as a scrolling text does) moves the widget.
    play->transform().set_local_scale({1, 1, 1});
    // One world unit is one pixel here, so x goes from 860 to 859. The move must also arrive in
    // the anchored position, or the next layout would put the widget back.
    play->transform().translate({-1, 0, 0}, engine::Space::World);
    expect_rect(screen_rect("Canvas/Panel/Play"), {859, 600, 200, 80});
    EXPECT_FLOAT_EQ(play->get_component<engine::RectTransform>()->anchored_position().x, -1.0f);

    // A rotated widget is hit only inside its turned rectangle.
    play->transform().set_local_euler_angles({0, 0, 90});
    auto* rt = play->get_component<engine::RectTransform>();
    // The pivot is now (959, 640), so the turned button covers x 919 to 999 and y 540 to 740. The
    // first point lies inside it but above the unturned button, which ends at y 680. The second
    // lies inside the unturned button, which reaches x 1059, but right of the turned one. A test
    // that ignored the rotation would get both wrong.
    EXPECT_TRUE(rt->contains_screen_point({959, 730}));
    EXPECT_FALSE(rt->contains_screen_point({1040, 640}));
    // Scaled to nothing: cannot be hit, and nothing divides by zero.
    play->transform().set_local_scale({0, 1, 1});
    // The point is the pivot itself, which a rectangle of any real width would contain.
    EXPECT_FALSE(rt->contains_screen_point({959, 640}));
}

TEST(WidgetScreen, LayoutUsesThePlatformsScreenSize)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/ui", .values = {{"screen.width", "1000"}, {"screen.height", "500"}}});
    game.load_scene("Menu");
    // The 100 px margin stays fixed while the panel takes the rest: 1000 - 200 by 500 - 200.
    expect_rect(engine::RectTransform::screen_rect(*game.find("Canvas/Panel")), {100, 100, 800, 300});
    EXPECT_EQ(glm::vec2(engine::Screen::width(), engine::Screen::height()), glm::vec2(1000, 500));

    // The desktop window resizing: game code, the layout and the immediate-mode
    // interface all see the new size.
    auto* ui = game.engine().service<engine::UiService>();
    ui->set_screen_size({640, 480});
    game.step();
    EXPECT_EQ(glm::vec2(engine::Screen::width(), engine::Screen::height()), glm::vec2(640, 480));
    EXPECT_EQ(ui->gui().screen_size(), glm::vec2(640, 480));
    // The same margins on the new size: 640 - 200 by 480 - 200.
    expect_rect(engine::RectTransform::screen_rect(*game.find("Canvas/Panel")), {100, 100, 440, 280});
}

TEST(WidgetScreen, SizeFromServiceValuesWithoutThePlatform)
{
    // The size is read straight from a config built by hand, so no services are started. The game
    // is booted for its log, which the warnings are looked up in.
    auto game = test::Harness::boot({.services = false});
    struct Case {
        const char* width;
        const char* height;
        glm::vec2 want;
        bool warns;
    };
    for (Case c : {Case{"", "", engine::UiService::default_screen_size, false}, Case{"800", "600", {800, 600}, false},
                   Case{"wide", "-3", engine::UiService::default_screen_size, true}, Case{"12px", "0", engine::UiService::default_screen_size, true}}) {
        // Without this, a warning from an earlier case would count for a later one.
        game.log().clear();
        engine::ServiceConfig config;
        // An empty string stands for a value that is not set at all. It stays out of the config,
        // so the default applies without a warning.
        if (*c.width)
            config.values["screen.width"] = c.width;
        if (*c.height)
            config.values["screen.height"] = c.height;
        EXPECT_EQ(engine::UiService::screen_size_from(config), c.want) << c.width << " x " << c.height;
        // Text, a number with a unit, zero and a negative number are each refused with a warning
        // that names the key. In both warning cases width and height are bad together.
        EXPECT_EQ(game.logged("screen.width"), c.warns && *c.width) << c.width;
        EXPECT_EQ(game.logged("screen.height"), c.warns) << c.height;
    }
}

TEST_F(Widgets, ContentSetsTheWidgetsFields)
{
    auto* label = game.find("Canvas/Panel/Play/Label")->get_component<engine::Text>();
    EXPECT_EQ(label->text(), "Play");
    EXPECT_EQ(label->font_size(), 32);
    auto* image = game.find("Canvas/Panel/Play")->get_component<engine::Image>();
    EXPECT_EQ(image->sprite(), "button");
    EXPECT_NEAR(image->color().b, 1.0f, 1e-6f);
    // Content gives colours as bytes: 0x30 is 48, and 48 / 255 is about 0.188.
    EXPECT_NEAR(image->color().r, 0x30 / 255.0f, 1e-6f);
    auto* canvas = game.find("Canvas")->get_component<engine::Canvas>();
    EXPECT_EQ(canvas->sort_order(), 1);
    EXPECT_EQ(canvas->render_camera(), game.find("Main Camera")->get_component<engine::Camera>());
    EXPECT_FALSE(game.find("Canvas/Panel/Locked")->get_component<engine::Button>()->interactable());
    // Pointers are compared, so the button must hold the very image component found on its own
    // object, not an equal one.
    EXPECT_EQ(game.find("Canvas/Panel/Play")->get_component<engine::Button>()->image(), image);
    auto* probe = game.find("Probe")->get_component<test_ui::UiProbe>();
    EXPECT_EQ(probe->style.font_size, 20);
    EXPECT_EQ(probe->style.alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(probe->style.text_color.a, 0.5f);
}

TEST_F(Widgets, ImageFillStaysBetweenZeroAndOne)
{
    auto* bar = game.find("Canvas/Panel/Bar")->get_component<engine::Image>();
    EXPECT_FLOAT_EQ(bar->fill_amount(), 1.0f); // 1.5 in content
    struct Case {
        float start, add, want;
    };
    // The sums are 1.004, -0.3 and 0.75: one past each end and one that must come through
    // unchanged.
    for (Case c : {Case{0.996f, 0.008f, 1.0f}, Case{0.2f, -0.5f, 0.0f}, Case{0.25f, 0.5f, 0.75f}}) {
        bar->set_fill_amount(c.start);
        bar->set_fill_amount(bar->fill_amount() + c.add);
        EXPECT_FLOAT_EQ(bar->fill_amount(), c.want) << c.start << " + " << c.add;
    }
    // NaN fails every ordered comparison, so a clamp built from plain comparisons could let it
    // through. It has to end as 0.
    bar->set_fill_amount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(bar->fill_amount(), 0.0f);
}

TEST_F(Widgets, SliderKeepsItsValueInRangeAndReportsRealChanges)
{
    auto* slider = game.find("Canvas/Panel/Volume")->get_component<engine::Slider>();
    auto* probe = game.find("Probe")->get_component<test_ui::UiProbe>();
    // 7.6 from content, rounded when created, without a change report.
    EXPECT_FLOAT_EQ(slider->value(), 8.0f);
    EXPECT_TRUE(probe->changes.empty());

    std::vector<float> heard;
    // The probe is bound in content and this listener at run time. Both must hear the same values
    // in the same order.
    slider->on_value_changed().add_listener([&](float v) { heard.push_back(v); });
    slider->set_value(8.2f); // rounds to the same value: nothing to report
    slider->set_value(20.0f);
    slider->set_value(-3.0f);
    slider->set_value(std::numeric_limits<float>::quiet_NaN());
    // 20 is clamped to 10 and -3 to 0, each a real change. 8.2 rounds to the current 8 and NaN
    // brings no report, so four calls give two entries.
    EXPECT_EQ(probe->changes, (std::vector<float>{10.0f, 0.0f}));
    EXPECT_EQ(heard, probe->changes);

    // With rounding off, 7.8 is kept and reported. Narrowing the range then pushes it to 2, which
    // is reported as well although nobody called set_value.
    slider->set_whole_numbers(false);
    slider->set_value(7.8f);
    slider->set_range(0.0f, 2.0f);
    EXPECT_FLOAT_EQ(slider->value(), 2.0f);
    EXPECT_FLOAT_EQ(probe->changes.back(), 2.0f);
    slider->set_value_without_notify(1.0f);
    // 1 is halfway along 0 to 2. The probe's last entry is still 2, so the silent setter moved the
    // value without a report.
    EXPECT_FLOAT_EQ(slider->normalized_value(), 0.5f);
    EXPECT_FLOAT_EQ(probe->changes.back(), 2.0f);

    // Run-time handlers go; the content binding stays.
    slider->on_value_changed().remove_all_listeners();
    slider->set_value(0.0f);
    // The listener heard 10, 0, 7.8 and 2 before it was removed. The change from 1 to 0 reaches
    // only the probe.
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_FLOAT_EQ(probe->changes.back(), 0.0f);
}

TEST_F(Widgets, ScrollbarValueIsClamped)
{
    auto* scroll = game.find("Canvas/Panel/Scroll")->get_component<engine::Scrollbar>();
    EXPECT_FLOAT_EQ(scroll->value(), 1.0f); // 2 in content
    int changes = 0;
    scroll->on_value_changed().add_listener([&](float) { ++changes; });
    // 1.05 is clamped to 1, the value it already has, so no change is reported.
    scroll->set_value(0.95f + 0.1f);
    EXPECT_FLOAT_EQ(scroll->value(), 1.0f);
    EXPECT_EQ(changes, 0);
    scroll->set_value(-0.1f);
    EXPECT_FLOAT_EQ(scroll->value(), 0.0f);
    EXPECT_EQ(changes, 1);
}

} // namespace
