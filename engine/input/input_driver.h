#pragma once
// The player's door for tests and the bot: presses, keys, mouse look and fire, made
// through the same DeviceInput calls the desktop window makes, so nothing a player
// could not press gets pressed.
//
//     InputDriver door(engine, device);
//     if (std::string why = door.click("Canvas/Instructions/Play"); !why.empty())
//         report(why);                       // nothing was pressed
//     device.begin_frame(size); engine.step(); // the press reaches the button now
//     door.look({40, 0});                    // turn right (captured pointer)
//     door.fire();                           // left button for one frame
//
// A click is refused, with a one-sentence reason and no input at all, when the
// widget is missing, inactive in hierarchy, not on an active canvas, without a
// control that takes the press, not interactable, of zero size, off the screen,
// covered at its centre by another widget that takes the pointer, or while the game
// has captured the pointer (in play). Otherwise the pointer moves to the widget's
// centre and presses and releases there; the press reaches the widget in the next
// frame, as the window's do.
//
// Object paths are engine paths from a root ("Canvas/Panel/Play"), as
// `Engine::find` takes them.

#include "engine/core/input.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DeviceInput;
class Engine;
class GameObject;

class InputDriver {
public:
    InputDriver(Engine& engine, DeviceInput& device);

    DeviceInput& device() { return m_device; }

    // ---- Pointer ----
    // "" when delivered, else why nothing was pressed.
    std::string click(std::string_view object_path);
    // A press and release at a screen point; refused only off the screen or while the
    // left button is held.
    std::string click_at(glm::vec2 screen_point);

    // ---- Keys ----
    // Down now, up once the next frame has run.
    void tap_key(Key key);
    void hold_key(Key key);
    void release_key(Key key);

    // ---- Play ----
    // Relative mouse motion in pixels (x right, y up); turns the view while the
    // pointer is captured.
    void look(glm::vec2 pixels);
    // The left button down at the screen centre, released once the next frame has run.
    void fire();
    // Aims (true) or stops aiming: a right-button click when the selected gun of a
    // running weapon rack is not already in that state. Nothing happens without a rack.
    void aim(bool on);

    // ---- What the screen shows ----
    // The centre of the widget's screen rectangle; empty when there is no active
    // object at the path.
    std::optional<glm::vec2> widget_centre(std::string_view object_path) const;
    // Why `click(object_path)` would be refused now; "" when it would be delivered.
    std::string press_blocker(std::string_view object_path) const;
    // An active widget of non-zero size, at least partly on the screen.
    bool on_screen(std::string_view object_path) const;

private:
    void press_and_release(glm::vec2 screen_point);
    glm::vec2 screen_size() const;

    Engine& m_engine;
    DeviceInput& m_device;
};

} // namespace engine
