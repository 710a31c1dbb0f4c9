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
// Keys and buttons. Every keyboard key goes to the engine's input as it happens
// (`Input::press_key`). What keys and mouse buttons do in the game is the player's
// bindings (engine/input/bindings.h, kept by engine/platform/desktop_settings.h): an
// action is held while any of its keys is, and holds the kit's button of its name
// ("Fire", "Aim", "Reload", "Pause", "Zoom In", "Zoom Out"). Mouse buttons reach the
// game only as their actions; the raw states Key::Mouse0 / Mouse1 are left to tests.
// Once per frame the held movement actions give the axes "Horizontal" / "Vertical"
// and the held look actions turn the view at `key_look_rate`.
//
// While the desktop settings wait for a key to bind (`DesktopSettings::binding_wanted`)
// the next key or mouse button goes there and does nothing else; Escape cancels.
//
// Gamepads (`gamepad_axis`, `gamepad_button`): the left stick moves, the right stick
// looks at `stick_look_rate`, the right trigger fires and the left one aims, X (west)
// reloads, the shoulders turn the zoom dial, Start pauses and B (east) is Escape.
//
// Touches (`touch_down` / `touch_move` / `touch_up`, one finger each): a finger that
// lands on a widget that takes the pointer works it as the mouse would (one such
// finger at a time; the HUD's buttons included during play); in play, a finger on
// the left half of the screen is a virtual stick around where it landed and one on
// the right half looks as it drags; elsewhere a finger is a pointer for the menus.
//
// Looking, from every device, is scaled by the game's sensitivity
// (`DesktopSettings::look_scale`) and turned over by the invert-look setting.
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
// mouse buttons go to the game (their actions) even over HUD widgets; the engine's pointer sits at the screen centre. While free, the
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
#include "engine/input/bindings.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Engine;
struct ControlSettings;

enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton : uint8_t { South, East, West, North, Start, Back, LeftShoulder, RightShoulder, Count };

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
    // Wheel notches: positive away from the player (Key::WheelUp), each one a press of
    // one frame.
    void mouse_wheel(int notches);

    // Sticks -1..1 with y up (SDL's y runs down: the caller turns it over), triggers
    // 0..1. Values inside the dead zone count as 0.
    void gamepad_axis(GamepadAxis axis, float value);
    void gamepad_button(GamepadButton button, bool down);
    // The last gamepad went away: whatever it held is let go.
    void gamepad_removed();

    // Fingers, by an id that stays the same from down to up.
    void touch_down(int64_t finger, glm::vec2 screen_point);
    void touch_move(int64_t finger, glm::vec2 screen_point);
    void touch_up(int64_t finger, glm::vec2 screen_point);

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

    // Look axis units per pixel of mouse motion, and of a finger's drag.
    static constexpr float mouse_pixels_to_axis = 0.1f;
    static constexpr float touch_pixels_to_axis = 0.05f;
    // Look axis units per second of a look key held, and of a stick pushed all the way.
    static constexpr float key_look_rate = 60.0f;
    static constexpr float stick_look_rate = 60.0f;
    // Below this a stick reads 0; a trigger is down past `trigger_down` and up again
    // under `trigger_up`.
    static constexpr float stick_dead_zone = 0.2f;
    static constexpr float trigger_down = 0.5f;
    static constexpr float trigger_up = 0.3f;
    // Pixels from where a finger landed that push the virtual stick all the way.
    static constexpr float touch_stick_radius = 80.0f;
    // The key that frees a captured pointer while held.
    static constexpr Key free_pointer_key = Key::Tab;

private:
    enum class Route : uint8_t { None, Interface, Game, Stick, Look };
    static size_t index(Key k) { return static_cast<size_t>(k); }
    static bool is_mouse_button(Key k) { return k == Key::Mouse0 || k == Key::Mouse1 || k == Key::Mouse2 || k == Key::Mouse3 || k == Key::Mouse4; }
    static size_t mouse_slot(Key k);
    const ControlSettings& controls() const;
    // Takes a press for a binding the settings wait for; true when it was taken.
    bool take_for_binding(Key key);
    // Whether the action is held by any of its keys, a game-routed mouse button or
    // the gamepad.
    bool action_held(Action action) const;
    // Presses and releases the kit's buttons whose actions changed.
    void update_actions();
    glm::vec2 stick(GamepadAxis x, GamepadAxis y) const;
    // Sets an axis the device drives: only when it has a value, or to put back to 0 a
    // value the device set.
    void drive_axis(const char* name, float value, float& last);

    Engine& m_engine;
    std::array<bool, static_cast<size_t>(Key::Count)> m_held{};
    Route m_route[5] = {}; // where each mouse button's press went
    std::array<bool, static_cast<size_t>(Key::Count)> m_swallowed{}; // downs taken for a binding: their ups do nothing
    std::array<bool, action_count> m_action_down{};                    // as last given to the kit
    std::array<bool, action_count> m_pad_action{};                     // held by the gamepad
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> m_pad_axes{};
    struct Finger {
        int64_t id;
        Route route;
        glm::vec2 start, last;
    };
    std::vector<Finger> m_fingers;
    glm::vec2 m_touch_look{0.0f};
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
