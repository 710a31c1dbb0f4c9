/*
 * Keeps held state and per-frame edges for keys and named buttons through one shared press and
 * release logic. Injected events set the edges and queries read them. `end_frame` has to follow
 * the frame's readers, or the same edge shows again next frame.
 */
#include "engine/core/input.h"

namespace engine {

void Input::press(State& s)
{
    if (!s.held)
        s.went_down = true;
    s.held = true;
    // A press after a tap in the same frame cancels the tap's pending release, so the key stays
    // held.
    s.release_at_end = false;
}

void Input::release(State& s)
{
    if (s.held)
        s.went_up = true;
    // `went_down` stays set, so a press and release within one frame still reports both edges.
    s.held = false;
}

bool Input::button(std::string_view name) const
{
    auto it = m_buttons.find(std::string(name));
    return it != m_buttons.end() && it->second.held;
}

bool Input::button_down(std::string_view name) const
{
    auto it = m_buttons.find(std::string(name));
    return it != m_buttons.end() && it->second.went_down;
}

float Input::axis(std::string_view name) const
{
    auto it = m_axes.find(std::string(name));
    return it == m_axes.end() ? 0.0f : it->second;
}

void Input::press_key(Key k) { press(m_keys[index(k)]); }
void Input::release_key(Key k) { release(m_keys[index(k)]); }
void Input::tap_key(Key k)
{
    press(m_keys[index(k)]);
    // Set after `press`, which clears this flag.
    m_keys[index(k)].release_at_end = true;
}
void Input::press_button(std::string_view name) { press(m_buttons[std::string(name)]); }
void Input::release_button(std::string_view name) { release(m_buttons[std::string(name)]); }
void Input::tap_button(std::string_view name)
{
    auto& s = m_buttons[std::string(name)];
    press(s);
    s.release_at_end = true;
}
void Input::set_axis(std::string_view name, float value) { m_axes[std::string(name)] = value; }

void Input::end_frame()
{
    auto finish = [](State& s) {
        s.went_down = false;
        s.went_up = false;
        if (s.release_at_end) {
            // A tap ending here raises no `went_up`.
            s.held = false;
            s.release_at_end = false;
        }
    };
    for (auto& s : m_keys)
        finish(s);
    for (auto& [_, s] : m_buttons)
        finish(s);
}

} // namespace engine
