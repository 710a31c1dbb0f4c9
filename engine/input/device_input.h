#pragma once
// The one path from a player's devices into the engine. The desktop window turns its
// SDL events into these calls, and the test door (engine/input/input_driver.h) makes
// the same calls, so a test or the bot presses what a player can press and nothing
// else.
//
//     DeviceInput device(engine);
//     device.key_down(Key::W);                        // as events arrive
//     device.mouse_move({640, 360}, {12, 0});
//     device.begin_frame(screen_size);                // once per frame, then
//     engine.frame(dt);
//
// Screen points are pixels with the origin at the bottom left, y up, as everywhere in
// the engine; mouse deltas are pixels, y up.
//
// Keys. Every key goes to the engine's input as it happens (`Input::press_key`); P
// also holds the touch-input kit's button "Pause". Once per frame the held movement
// keys (W A S D and the arrows) give the axes "Horizontal" / "Vertical".
//
// The pointer is captured during play and free otherwise (`pointer_captured`). It is
// captured while all of these hold:
//   - a first-person player of the kit (engine/kit/first_person_player.h) is active
//     and enabled,
//   - the time scale is above 0 (not paused, no end menu),
//   - no control a player can operate is on screen (a button, slider or scrollbar
//     that accepts input, on an active canvas, of non-zero size, partly on screen)
//     other than those under a canvas marked `play_hud` in content,
//   - Tab is not held (holding Tab frees the pointer for the HUD's own controls).
// Immediate-mode buttons count as HUD controls: game components draw them over play.
//
// While captured, mouse motion gives the look axes "Mouse X" / "Mouse Y" and the
// mouse buttons go to the game (Key::Mouse0 fires, Key::Mouse1 aims) even over HUD
// widgets; the engine's pointer sits at the screen centre. While free, the
// interface gets the pointer first: a press on a widget (or on an immediate-mode
// button of the last frame) and a drag of one do not reach the game; a press
// elsewhere is also offered to the interface (a button drawn for the first time in
// the coming frame still gets it) and reaches the game only where no first-person
// player is running (its menus, briefing and pause are then on screen). Free mouse
// motion turns nothing, except that in scenes without a first-person player the look
// axes follow a drag of a widget (menus turn a shown model with it). While the time
// scale is 0 the look axes stay at 0 whatever the pointer does.
//
// Axes the device set are put back to 0 once it stops moving them; axes it never
// touched are left to whoever set them (tests injecting the kit's axes directly).

#include "engine/core/input.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Engine;

class DeviceInput {
public:
    explicit DeviceInput(Engine& engine);

    // ---- Raw events ----
    // A key that is already held ignores further downs (key repeat); Key::None is
    // ignored. Mouse buttons come through the mouse calls, not these.
    void key_down(Key key);
    void key_up(Key key);
    // `button` is Key::Mouse0 (left) or Key::Mouse1 (right); others are ignored. An up
    // goes where its down went, even if the pointer was captured or freed between.
    void mouse_button_down(Key button, glm::vec2 screen_point);
    void mouse_button_up(Key button, glm::vec2 screen_point);
    // The pointer moved to `screen_point`, by `delta_pixels` (relative motion, which
    // is all a captured pointer reports).
    void mouse_move(glm::vec2 screen_point, glm::vec2 delta_pixels);

    // ---- Once per frame, before Engine::frame ----
    // Releases what was held for one frame, sets the screen size, and maps the held
    // keys and this frame's mouse motion onto the kit's axes.
    void begin_frame(glm::vec2 screen_size);

    // Whether the game has the pointer now (the rule above). The window applies it
    // with relative mouse mode and a hidden cursor.
    bool pointer_captured() const;
    // Whether a first-person player of the kit is running.
    bool player_running() const;
    bool key_held(Key key) const { return m_held[index(key)]; }

    // Releases `key` (a key or mouse button) at the start of the first frame that
    // begins after one more frame has run: a press that lasts one frame.
    void release_after_frame(Key key);

    // Look axis units per pixel of mouse motion.
    static constexpr float mouse_pixels_to_axis = 0.1f;
    // The key that frees a captured pointer while held.
    static constexpr Key free_pointer_key = Key::Tab;

private:
    enum class Route : uint8_t { None, Interface, Game };
    static size_t index(Key k) { return static_cast<size_t>(k); }
    static bool is_mouse_button(Key k) { return k == Key::Mouse0 || k == Key::Mouse1; }
    // Sets an axis the device drives: only when it has a value, or to put back to 0 a
    // value the device set.
    void drive_axis(const char* name, float value, float& last);

    Engine& m_engine;
    std::array<bool, static_cast<size_t>(Key::Count)> m_held{};
    Route m_route[2] = {Route::None, Route::None}; // where each mouse button's press went
    glm::vec2 m_mouse_delta{0.0f};
    glm::vec2 m_screen_size{1280.0f, 720.0f};
    bool m_captured_last = false; // as at the last begin_frame
    struct PendingRelease {
        Key key;
        uint64_t queued_in_frame; // frames begun when it was queued
    };
    std::vector<PendingRelease> m_pending_releases;
    float m_horizontal = 0.0f, m_vertical = 0.0f, m_look_x = 0.0f, m_look_y = 0.0f;
};

} // namespace engine
