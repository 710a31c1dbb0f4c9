// The touch-input kit: names over the engine's input, and the desktop mapping.
#include "engine/core/engine.h"
#include "engine/kit/touch_input.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::DesktopInputFrame;
using engine::Key;
using engine::TouchInput;

TEST(TouchInput, ButtonsAndKeysGoDownForTheFrameOfThePress)
{
    // The static calls below work on the input of this running engine, and each step ends one of
    // its frames.
    auto game = test::Harness::boot();
    TouchInput::tap_button("Pause");
    TouchInput::tap_key(Key::Escape);
    EXPECT_TRUE(TouchInput::button_down("Pause"));
    EXPECT_TRUE(TouchInput::key_down(Key::Escape));
    EXPECT_FALSE(TouchInput::button_down("Fire"));
    game.step();
    EXPECT_FALSE(TouchInput::button_down("Pause"));
    // A tap lets go by itself: after the frame the button is not even held, unlike the press
    // below.
    EXPECT_FALSE(TouchInput::button("Pause"));
    EXPECT_FALSE(TouchInput::key_down(Key::Escape));

    TouchInput::press_button("Pause");
    game.step();
    EXPECT_TRUE(TouchInput::button("Pause"));
    EXPECT_FALSE(TouchInput::button_down("Pause")) << "held, not pressed again";
    EXPECT_FLOAT_EQ(TouchInput::axis("Mouse X"), 0.0f);
}

TEST(TouchInput, AxisSetForOneFrameReadsZeroAfterIt)
{
    auto game = test::Harness::boot();
    // This value lasts for one frame, as a mouse movement does, while set_axis keeps its value
    // until it is set again.
    TouchInput::set_axis_for_frame("Mouse X", 2.0f);
    TouchInput::set_axis("Vertical", 1.0f);
    EXPECT_FLOAT_EQ(TouchInput::axis("Mouse X"), 2.0f);
    game.step();
    EXPECT_FLOAT_EQ(TouchInput::axis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(TouchInput::axis("Vertical"), 1.0f) << "held axes stay";
}

TEST(TouchInput, DesktopKeysMouseAndTouchesMapOntoTheNamedAxes)
{
    struct Case {
        const char* what;
        DesktopInputFrame frame;
        float horizontal, vertical, mouse_x, mouse_y;
    };
    DesktopInputFrame keys;
    keys.right = keys.forward = true;
    DesktopInputFrame both_ways;
    // Opposite keys cancel out to 0, so neither side wins.
    both_ways.left = both_ways.right = true;
    DesktopInputFrame mouse;
    // Mouse movement counts a tenth: 20 becomes 2.0 and -10 becomes -1.0.
    mouse.mouse_delta = {20.0f, -10.0f};
    DesktopInputFrame stick; // left half: a stick pushed half way left and fully up
    // The stick is measured from where the touch began: 40 to the left gives -0.5, so 80 is full
    // travel, and 200 up is held at 1.
    stick.touches.push_back({{200.0f, 200.0f}, {160.0f, 400.0f}, {0.0f, 0.0f}});
    DesktopInputFrame drag; // right half: looking
    // Looking uses the movement of this frame, the last pair, at a twentieth: 40 gives 2.0 and 20
    // gives 1.0. The height has not changed since the touch began, yet the axis moves.
    drag.touches.push_back({{1000.0f, 300.0f}, {1040.0f, 300.0f}, {40.0f, 20.0f}});
    const Case cases[] = {
        {"keys", keys, 1.0f, 1.0f, 0.0f, 0.0f},
        {"opposite keys", both_ways, 0.0f, 0.0f, 0.0f, 0.0f},
        {"mouse", mouse, 0.0f, 0.0f, 2.0f, -1.0f},
        {"stick touch", stick, -0.5f, 1.0f, 0.0f, 0.0f},
        {"look touch", drag, 0.0f, 0.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // A new input for each case, so no axis keeps a value from the one before.
        engine::Input input;
        TouchInput::feed_desktop(input, c.frame);
        EXPECT_FLOAT_EQ(input.axis("Horizontal"), c.horizontal) << c.what;
        EXPECT_FLOAT_EQ(input.axis("Vertical"), c.vertical) << c.what;
        EXPECT_FLOAT_EQ(input.axis("Mouse X"), c.mouse_x) << c.what;
        EXPECT_FLOAT_EQ(input.axis("Mouse Y"), c.mouse_y) << c.what;
    }
}

TEST(TouchInput, DesktopPauseAndEscapeGoDownOnceWhileHeld)
{
    engine::Input input;
    DesktopInputFrame f;
    f.pause = f.escape = true;
    TouchInput::feed_desktop(input, f);
    EXPECT_TRUE(input.button_down("Pause"));
    EXPECT_TRUE(input.key_down(Key::Escape));
    input.end_frame();
    // The frame reports the keys as held, not as newly pressed, so feeding it again must not count
    // as a second press.
    TouchInput::feed_desktop(input, f);
    EXPECT_FALSE(input.button_down("Pause"));
    EXPECT_FALSE(input.key_down(Key::Escape));
    input.end_frame();
    f.pause = f.escape = false;
    // The release has to be fed too: a frame with both flags off is what lets the button and the
    // key go.
    TouchInput::feed_desktop(input, f);
    EXPECT_FALSE(input.button("Pause"));
    EXPECT_FALSE(input.key(Key::Escape));
}

} // namespace
