/*
 * Turns SDL events into calls on the engine's input device. Each event goes through handle, which
 * maps SDL's keys, buttons and axes to the engine's own and flips y so that it grows upwards.
 * Controllers are opened and closed as their device events arrive, and the open handles are kept
 * in a list until removal or destruction. The returned bool tells the caller whether the event was
 * taken or ignored.
 */
#include "engine/render/sdl_input.h"

#include "engine/core/log.h"
#include "engine/input/device_input.h"

#include <algorithm>
#include <string>

namespace engine::render {

namespace {

// SDL's stick and trigger values run -32768..32767 and 0..32767.
float axis_value(Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

// Returns false for an axis with no mapping and leaves `axis` unset, so callers must test the
// result before reading it. `flip` marks the stick's vertical axes: SDL counts down as positive,
// the engine gets up as positive.
bool pad_axis(Uint8 sdl, GamepadAxis& axis, bool& flip)
{
    flip = false;
    switch (sdl) {
    case SDL_CONTROLLER_AXIS_LEFTX: axis = GamepadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: axis = GamepadAxis::LeftY; flip = true; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: axis = GamepadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: axis = GamepadAxis::RightY; flip = true; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axis = GamepadAxis::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axis = GamepadAxis::RightTrigger; return true;
    default: return false;
    }
}

// Face buttons are mapped by position, so SDL's A becomes South. For buttons not listed, such as
// the D-pad, the result is false and `button` stays unset.
bool pad_button(Uint8 sdl, GamepadButton& button)
{
    switch (sdl) {
    case SDL_CONTROLLER_BUTTON_A: button = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: button = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: button = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: button = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_START: button = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: button = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: button = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: button = GamepadButton::RightShoulder; return true;
    default: return false;
    }
}

Key mouse_key(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return Key::Mouse0;
    case SDL_BUTTON_RIGHT: return Key::Mouse1;
    case SDL_BUTTON_MIDDLE: return Key::Mouse2;
    case SDL_BUTTON_X1: return Key::Mouse3;
    case SDL_BUTTON_X2: return Key::Mouse4;
    default: return Key::None;
    }
}

} // namespace

SdlInput::SdlInput(DeviceInput& device) : m_device(device) { }

// Closes the controllers still open, so SDL's controller subsystem must still be running at this
// point.
SdlInput::~SdlInput()
{
    for (SDL_GameController* c : m_controllers)
        SDL_GameControllerClose(c);
}

Key SdlInput::key_for(SDL_Keycode code)
{
    // SDL's letter keycodes are consecutive, so the offset from SDLK_a indexes the table: SDLK_c
    // gives 2, Key::C. The table must stay in alphabetical order.
    if (code >= SDLK_a && code <= SDLK_z) {
        static constexpr Key letters[] = {Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G, Key::H, Key::I,
                                          Key::J, Key::K, Key::L, Key::M, Key::N, Key::O, Key::P, Key::Q, Key::R,
                                          Key::S, Key::T, Key::U, Key::V, Key::W, Key::X, Key::Y, Key::Z};
        return letters[code - SDLK_a];
    }
    // Relies on Num0 to Num9 being consecutive in Key: SDLK_7 becomes Num0 + 7.
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Ctrl;
    case SDLK_LALT:
    case SDLK_RALT: return Key::Alt;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::None;
    }
}

void SdlInput::open_controller(int device_index)
{
    if (!SDL_IsGameController(device_index))
        return;
    // A device index can shift when pads come and go, while the instance id stays with one
    // connection, so the id is what gets compared.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    for (SDL_GameController* c : m_controllers)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id)
            return; // already open (SDL reports the controllers present at start twice)
    SDL_GameController* c = SDL_GameControllerOpen(device_index);
    if (!c) {
        Log::warning(std::string("desktop: a gamepad was plugged in but cannot be opened: ") + SDL_GetError());
        return;
    }
    m_controllers.push_back(c);
    const char* name = SDL_GameControllerName(c);
    Log::info(std::string("desktop: gamepad connected: ") + (name ? name : "unnamed"));
}

void SdlInput::close_controller(SDL_JoystickID instance)
{
    // A removal event carries an instance id, unlike an added event, which carries a device index.
    // A pad that was never opened is not found and nothing happens.
    auto it = std::find_if(m_controllers.begin(), m_controllers.end(), [&](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instance;
    });
    if (it == m_controllers.end())
        return;
    SDL_GameControllerClose(*it);
    m_controllers.erase(it);
    // Several pads share one device: what the one that left held is let go.
    m_device.gamepad_removed();
    Log::info("desktop: gamepad disconnected");
}

bool SdlInput::handle(const SDL_Event& event, glm::vec2 window_size, InterfaceCapture capture)
{
    // SDL measures y down from the top edge. In a window 600 high, y = 100 becomes 500.
    auto to_screen = [&](float x, float y) { return glm::vec2(x, window_size.y - y); };
    switch (event.type) {
    case SDL_KEYDOWN:
        // SDL repeats the key-down event while a key is held; dropping repeats leaves one key_down
        // per press.
        if (capture.keyboard || event.key.repeat)
            return false;
        m_device.key_down(key_for(event.key.keysym.sym));
        return true;
    case SDL_KEYUP:
        // Releases ignore the capture, otherwise a key pressed before the interface took the
        // keyboard would stay held.
        m_device.key_up(key_for(event.key.keysym.sym));
        return true;
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches. The finger events below already report
        // those, so they are skipped here to avoid counting them twice.
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        // The movement is a difference, so its y only changes sign, without the window height.
        m_device.mouse_move(to_screen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                            {static_cast<float>(event.motion.xrel), static_cast<float>(-event.motion.yrel)});
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID)
            return false;
        const Key k = mouse_key(event.button.button);
        const glm::vec2 p = to_screen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        // As with keys, a release passes even when the interface has the mouse, so no button stays
        // held.
        if (event.type == SDL_MOUSEBUTTONUP)
            m_device.mouse_button_up(k, p);
        else if (!capture.mouse)
            m_device.mouse_button_down(k, p);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID || capture.mouse)
            return false;
        // With a flipped (natural) wheel SDL reports the opposite sign; negating restores it, so
        // -1 becomes 1.
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        m_device.mouse_wheel(notches);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        open_controller(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        close_controller(event.cdevice.which);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis axis;
        bool flip = false;
        if (!pad_axis(event.caxis.axis, axis, flip))
            return false;
        // A stick pushed fully down gives 32767, so 1.0, and -1.0 after the flip. A raw -32768
        // would fall just below -1 and is clamped.
        const float v = axis_value(event.caxis.value);
        m_device.gamepad_axis(axis, flip ? -v : v);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton button;
        if (!pad_button(event.cbutton.button, button))
            return false;
        m_device.gamepad_button(button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The reverse case: touches SDL makes out of the mouse, already handled as mouse events.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
            return false;
        // Finger positions are fractions of the window, so they are scaled to pixels first. In an
        // 800 x 600 window (0.5, 0.25) becomes (400, 150), then (400, 450) after the flip.
        const glm::vec2 p = to_screen(event.tfinger.x * window_size.x, event.tfinger.y * window_size.y);
        // Fingers of different touch screens are different fingers.
        const int64_t finger = static_cast<int64_t>(event.tfinger.fingerId) ^ (static_cast<int64_t>(event.tfinger.touchId) << 32);
        if (event.type == SDL_FINGERDOWN)
            m_device.touch_down(finger, p);
        else if (event.type == SDL_FINGERMOTION)
            m_device.touch_move(finger, p);
        else
            m_device.touch_up(finger, p);
        return true;
    }
    default:
        return false;
    }
}

} // namespace engine::render
