#include "engine/input/device_input.h"

#include "engine/core/engine.h"
#include "engine/kit/first_person_player.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_service.h"

#include <algorithm>

namespace engine {

namespace {
constexpr const char* pause_button = "Pause"; // the kit's default pause input
} // namespace

DeviceInput::DeviceInput(Engine& engine) : m_engine(engine)
{
    if (const UiService* ui = engine.service<UiService>())
        m_screen_size = ui->screen_size();
}

// ---------------------------------------------------------------------------
// Keys

void DeviceInput::key_down(Key key)
{
    if (key == Key::None || key == Key::Count || is_mouse_button(key) || m_held[index(key)])
        return;
    m_held[index(key)] = true;
    m_engine.input().press_key(key);
    if (key == Key::P)
        m_engine.input().press_button(pause_button);
}

void DeviceInput::key_up(Key key)
{
    if (key == Key::None || key == Key::Count || is_mouse_button(key) || !m_held[index(key)])
        return;
    m_held[index(key)] = false;
    m_engine.input().release_key(key);
    if (key == Key::P)
        m_engine.input().release_button(pause_button);
}

void DeviceInput::release_after_frame(Key key)
{
    if (key == Key::None || key == Key::Count)
        return;
    m_pending_releases.push_back({key, m_engine.time().frame_count()});
}

// ---------------------------------------------------------------------------
// The pointer

bool DeviceInput::player_running() const
{
    for (FirstPersonPlayer* p : m_engine.find_all<FirstPersonPlayer>())
        if (p->is_active_and_enabled())
            return true;
    return false;
}

bool DeviceInput::pointer_captured() const
{
    if (m_held[index(free_pointer_key)] || !(m_engine.time().scale() > 0.0f) || !player_running())
        return false;
    if (const UiService* ui = m_engine.service<UiService>())
        for (Selectable* s : ui->controls_on_screen())
            if (!UiService::in_play_hud(s->game_object()))
                return false;
    return true;
}

void DeviceInput::mouse_button_down(Key button, glm::vec2 screen_point)
{
    if (!is_mouse_button(button) || m_held[index(button)])
        return;
    m_held[index(button)] = true;
    Route& route = m_route[button == Key::Mouse0 ? 0 : 1];
    Input& input = m_engine.input();
    if (pointer_captured()) {
        route = Route::Game;
        input.press_key(button);
        return;
    }
    input.set_pointer(screen_point);
    UiService* ui = m_engine.service<UiService>();
    if (button == Key::Mouse0 && ui && ui->wants_pointer(screen_point)) {
        route = Route::Interface;
        ui->pointer_down(screen_point);
        return;
    }
    // Nothing of the interface was under the pointer in the last frame; a button
    // drawn there for the first time in the coming frame still gets the press.
    if (button == Key::Mouse0 && ui)
        ui->press_at(screen_point);
    if (player_running()) {
        // A first-person scene with a free pointer shows a menu, the briefing or the
        // pause: a press beside its buttons does not fire.
        route = Route::None;
        return;
    }
    route = Route::Game;
    input.press_key(button);
}

void DeviceInput::mouse_button_up(Key button, glm::vec2 screen_point)
{
    if (!is_mouse_button(button) || !m_held[index(button)])
        return;
    m_held[index(button)] = false;
    Route& route = m_route[button == Key::Mouse0 ? 0 : 1];
    const Route was = route;
    route = Route::None;
    if (!m_captured_last)
        m_engine.input().set_pointer(screen_point);
    if (was == Route::Interface) {
        if (UiService* ui = m_engine.service<UiService>())
            ui->pointer_up(screen_point);
    } else if (was == Route::Game) {
        m_engine.input().release_key(button);
    }
}

void DeviceInput::mouse_move(glm::vec2 screen_point, glm::vec2 delta_pixels)
{
    m_mouse_delta += delta_pixels;
    if (m_captured_last)
        return;
    m_engine.input().set_pointer(screen_point);
    if (UiService* ui = m_engine.service<UiService>())
        ui->pointer_move(screen_point); // only matters while the interface has the button
}

// ---------------------------------------------------------------------------
// Frames

void DeviceInput::drive_axis(const char* name, float value, float& last)
{
    if (value != 0.0f || last != 0.0f)
        m_engine.input().set_axis(name, value);
    last = value;
}

void DeviceInput::begin_frame(glm::vec2 screen_size)
{
    const uint64_t frames = m_engine.time().frame_count();
    std::vector<PendingRelease> due;
    std::erase_if(m_pending_releases, [&](const PendingRelease& r) {
        if (r.queued_in_frame >= frames)
            return false;
        due.push_back(r);
        return true;
    });
    for (const PendingRelease& r : due) {
        if (is_mouse_button(r.key))
            mouse_button_up(r.key, m_engine.input().pointer());
        else
            key_up(r.key);
    }

    UiService* ui = m_engine.service<UiService>();
    if (screen_size.x > 0.0f && screen_size.y > 0.0f) {
        m_screen_size = screen_size;
        if (ui)
            ui->set_screen_size(screen_size);
    }

    auto held = [&](Key a, Key b) { return m_held[index(a)] || m_held[index(b)]; };
    const float horizontal = (held(Key::D, Key::Right) ? 1.0f : 0.0f) - (held(Key::A, Key::Left) ? 1.0f : 0.0f);
    const float vertical = (held(Key::W, Key::Up) ? 1.0f : 0.0f) - (held(Key::S, Key::Down) ? 1.0f : 0.0f);
    drive_axis("Horizontal", horizontal, m_horizontal);
    drive_axis("Vertical", vertical, m_vertical);

    const bool captured = pointer_captured();
    const bool paused = !(m_engine.time().scale() > 0.0f);
    bool looks = false;
    if (!paused)
        looks = captured || (ui && ui->dragging() && !player_running());
    const glm::vec2 look = looks ? m_mouse_delta * mouse_pixels_to_axis : glm::vec2(0.0f);
    drive_axis("Mouse X", look.x, m_look_x);
    drive_axis("Mouse Y", look.y, m_look_y);
    m_mouse_delta = glm::vec2(0.0f);

    if (captured)
        m_engine.input().set_pointer(m_screen_size * 0.5f);
    m_captured_last = captured;
}

} // namespace engine
