#pragma once
// SDL's input events into engine::DeviceInput: the keyboard, the mouse (buttons,
// motion, wheel), game controllers through SDL's game-controller interface (opened
// and closed as they are plugged in and out) and touch screens through SDL's finger
// events. The desktop window hands it every event it polls; tests hand it events
// they pushed through SDL's own queue, with a virtual game controller, and no window.
//
//     SdlInput input(device);
//     while (SDL_PollEvent(&e)) input.handle(e, window_size, capture);
//
// SDL also turns touches into mouse events and the other way round; those copies
// are dropped here so that a finger is a finger and the mouse is the mouse (the
// window sets SDL_HINT_TOUCH_MOUSE_EVENTS and SDL_HINT_MOUSE_TOUCH_EVENTS off too).
//
// Needs SDL's game-controller subsystem initialised (SDL_INIT_GAMECONTROLLER) for
// gamepads; without it the controller events never come.

#include "engine/core/input.h"

#include <SDL.h>
#include <glm/glm.hpp>

#include <vector>

namespace engine {
class DeviceInput;
}

namespace engine::render {

// What Dear ImGui (or another interface drawn over the game) holds this frame.
struct InterfaceCapture {
    bool keyboard = false;
    bool mouse = false;
};

class SdlInput {
public:
    explicit SdlInput(DeviceInput& device);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // `window_size` is the window's size in SDL's window coordinates (mouse events
    // are in them); finger positions are fractions of it. Returns true for an event
    // it used.
    bool handle(const SDL_Event& event, glm::vec2 window_size, InterfaceCapture capture = {});

    // Game controllers open now.
    size_t gamepads() const { return m_controllers.size(); }

    // The engine's key for an SDL key; Key::None for keys the game has no use for.
    static Key key_for(SDL_Keycode code);

private:
    void open_controller(int device_index);
    void close_controller(SDL_JoystickID instance);

    DeviceInput& m_device;
    std::vector<SDL_GameController*> m_controllers;
};

} // namespace engine::render
