#pragma once
// The input state game code reads each frame: keys, named buttons, named axes and
// the pointer. Tests inject it; the desktop front end fills it from the keyboard,
// mouse and touch. "Went down" states last for the frame in which they happened.

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

enum class Key : uint8_t {
    None,
    Escape,
    Space,
    Enter,
    Tab,
    Shift,
    W,
    A,
    S,
    D,
    Q,
    E,
    R,
    F,
    P,
    Left,
    Right,
    Up,
    Down,
    Mouse0,
    Mouse1,
    // Keys and buttons a player may bind to an action (engine/input/bindings.h).
    B,
    C,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    T,
    U,
    V,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Ctrl,
    Alt,
    Backspace,
    Mouse2, // the middle button
    Mouse3, // the side buttons
    Mouse4,
    WheelUp, // one notch of the wheel: down and up within a frame
    WheelDown,
    Count
};

// A pointer event delivered to widgets (drag hooks): screen position in pixels,
// origin at the bottom left, and the movement since the previous event.
struct PointerEvent {
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
};

class Input {
public:
    bool key(Key k) const { return m_keys[index(k)].held; }
    bool key_down(Key k) const { return m_keys[index(k)].went_down; }
    bool key_up(Key k) const { return m_keys[index(k)].went_up; }

    bool button(std::string_view name) const;
    bool button_down(std::string_view name) const;
    float axis(std::string_view name) const;

    glm::vec2 pointer() const { return m_pointer; }

    // Injection.
    void press_key(Key k);
    void release_key(Key k);
    // Down this frame, up at the end of it.
    void tap_key(Key k);
    void press_button(std::string_view name);
    void release_button(std::string_view name);
    void tap_button(std::string_view name);
    void set_axis(std::string_view name, float value);
    void set_pointer(glm::vec2 position) { m_pointer = position; }

    // Engine only: clears this frame's went-down / went-up states and releases taps.
    void end_frame();

private:
    struct State {
        bool held = false;
        bool went_down = false;
        bool went_up = false;
        bool release_at_end = false;
    };
    static size_t index(Key k) { return static_cast<size_t>(k); }
    static void press(State& s);
    static void release(State& s);

    std::array<State, static_cast<size_t>(Key::Count)> m_keys{};
    std::unordered_map<std::string, State> m_buttons;
    std::unordered_map<std::string, float> m_axes;
    glm::vec2 m_pointer{0.0f};
};

} // namespace engine
