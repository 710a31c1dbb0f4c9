#pragma once
// The touch-input kit: what the game's controls read, by name, on top of the
// engine's input state (engine/core/input.h):
//   buttons  "Pause" (and any other name content gives), held / went down this frame
//   keys     Escape, ... went down this frame
//   axes     "Mouse X", "Mouse Y" (look: movement this frame), "Horizontal",
//            "Vertical" (move: -1 .. 1)
//
// Tests inject input per frame (`tap_button`, `set_axis_for_frame`). The keyboard and
// mouse reach these names through engine::DeviceInput (engine/input/device_input.h),
// the path the desktop window and the test door share. `feed_desktop` maps one frame
// of device state, touches included, onto them in one go; it is kept for a touch
// front end and sets every axis it names, so it is not mixed with DeviceInput.

#include "engine/core/input.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace engine {

// What the desktop front end saw during one frame.
struct DesktopInputFrame {
    // Keys held at the end of the frame.
    bool left = false, right = false, forward = false, back = false; // A/Left, D/Right, W/Up, S/Down
    bool pause = false;                                              // P
    bool escape = false;
    // Mouse movement this frame, in pixels (y up). It always counts, captured or
    // not: menus read "Mouse X" while the player drags a model with the mouse.
    glm::vec2 mouse_delta{0.0f};
    // Touches in pixels, origin bottom left.
    struct Touch {
        glm::vec2 start{0.0f};    // where the finger went down
        glm::vec2 position{0.0f}; // where it is now
        glm::vec2 delta{0.0f};    // movement this frame
    };
    std::vector<Touch> touches;
    glm::vec2 screen_size{1280.0f, 720.0f};
};

struct TouchInput {
    static bool button(std::string_view name);
    static bool button_down(std::string_view name);
    static bool key(Key key);
    static bool key_down(Key key);
    // 0 for an axis nobody set.
    static float axis(std::string_view name);

    // ---- Injection (tests, the front end) ----
    // Down this frame, released at its end.
    static void tap_button(std::string_view name);
    static void press_button(std::string_view name);
    static void release_button(std::string_view name);
    static void tap_key(Key key);
    // Holds an axis at `value` until it is set again.
    static void set_axis(std::string_view name, float value);
    // Sets an axis for the coming frame only: it reads 0 again after that frame
    // (a drag of one frame).
    static void set_axis_for_frame(std::string_view name, float value);

    // Look axis units per pixel of mouse movement and of touch drag.
    static constexpr float mouse_pixels_to_axis = 0.1f;
    static constexpr float touch_pixels_to_axis = 0.05f;
    // Radius in pixels of the virtual stick on the left half of the screen.
    static constexpr float stick_radius = 80.0f;

    // Maps one desktop frame onto `input`: movement keys and a touch on the left
    // half of the screen (a virtual stick around where it went down) give
    // "Horizontal" / "Vertical"; the mouse and touches on the right half give
    // "Mouse X" / "Mouse Y"; P gives the button "Pause"; Escape the key.
    static void feed_desktop(Input& input, const DesktopInputFrame& frame);
};

} // namespace engine
