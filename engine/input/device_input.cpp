/*
 * Turns key, mouse, gamepad and touch events into kit buttons, pointer calls and per-frame axis
 * values. Events update held states, and the press of a mouse button or finger records a route
 * that decides where its later events go. update_actions sends the kit just the differences from
 * what it was last told. begin_frame carries out due releases, sums the movement and look sources,
 * clears the collected motion and stores the capture state that the next frame's mouse events go
 * by.
 */
#include "engine/input/device_input.h"

#include "engine/core/engine.h"
#include "engine/kit/first_person_player.h"
#include "engine/platform/desktop_settings.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_service.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The actions the gamepad's buttons hold.
constexpr std::pair<GamepadButton, Action> pad_buttons[] = {
    {GamepadButton::West, Action::Reload},
    {GamepadButton::Start, Action::Pause},
    {GamepadButton::LeftShoulder, Action::ZoomOut},
    {GamepadButton::RightShoulder, Action::ZoomIn},
};
} // namespace

DeviceInput::DeviceInput(Engine& engine) : m_engine(engine)
{
    if (const UiService* ui = engine.service<UiService>())
        m_screen_size = ui->screen_size();
}

// ---------------------------------------------------------------------------
// Keys

size_t DeviceInput::mouse_slot(Key k)
{
    switch (k) {
    case Key::Mouse0: return 0;
    case Key::Mouse1: return 1;
    case Key::Mouse2: return 2;
    case Key::Mouse3: return 3;
    default: return 4;
    }
}

const ControlSettings& DeviceInput::controls() const
{
    // Static, so that the returned reference outlives the call.
    static const ControlSettings defaults;
    const DesktopSettings* settings = m_engine.service<DesktopSettings>();
    return settings ? settings->controls() : defaults;
}

bool DeviceInput::take_for_binding(Key key)
{
    DesktopSettings* settings = m_engine.service<DesktopSettings>();
    if (!settings || !settings->binding_wanted())
        return false;
    const auto wanted = *settings->binding_wanted();
    if (key == Key::Escape)
        settings->cancel_binding();
    else if (!settings->bind(wanted.action, wanted.slot, key))
        return false; // Tab and the like keep their own meaning
    // The key is held and may just have been bound to an action. This mark keeps action_held from
    // starting that action at once, and makes the matching up end without effect.
    m_swallowed[index(key)] = true;
    return true;
}

// One held key is enough, and the gamepad is asked only when no key holds the action. A mouse
// button counts only if its press was routed to the game, so a click on a widget does not fire.
bool DeviceInput::action_held(Action action) const
{
    const Bindings& b = controls().bindings;
    for (int slot = 0; slot < binding_slots; ++slot) {
        const Key k = b.key(action, slot);
        if (k == Key::None || !m_held[index(k)] || m_swallowed[index(k)])
            continue;
        if (is_mouse_button(k) && m_route[mouse_slot(k)] != Route::Game)
            continue;
        return true;
    }
    return m_pad_action[static_cast<size_t>(action)];
}

void DeviceInput::update_actions()
{
    Input& input = m_engine.input();
    for (size_t a = 0; a < action_count; ++a) {
        const Action action = static_cast<Action>(a);
        const std::string_view button = action_button(action);
        const bool held = action_held(action);
        // Movement and look actions have no button; begin_frame reads them directly. With two keys
        // on Fire, the second press changes nothing and the release is sent only when both are up.
        if (button.empty() || held == m_action_down[a])
            continue;
        m_action_down[a] = held;
        if (held)
            input.press_button(button);
        else
            input.release_button(button);
    }
}

void DeviceInput::key_down(Key key)
{
    if (key == Key::None || key >= Key::Count || is_mouse_button(key) || m_held[index(key)])
        return;
    // Set before the binding check, since key_up ignores keys that are not held and would
    // otherwise leave the swallowed mark standing.
    m_held[index(key)] = true;
    if (take_for_binding(key))
        return;
    m_engine.input().press_key(key);
    update_actions();
}

void DeviceInput::key_up(Key key)
{
    if (key == Key::None || key >= Key::Count || is_mouse_button(key) || !m_held[index(key)])
        return;
    m_held[index(key)] = false;
    if (m_swallowed[index(key)]) {
        m_swallowed[index(key)] = false;
        return;
    }
    m_engine.input().release_key(key);
    update_actions();
}

void DeviceInput::mouse_wheel(int notches)
{
    if (notches == 0)
        return;
    const Key key = notches > 0 ? Key::WheelUp : Key::WheelDown;
    // A notch while the last one is still down: let that one go first, so that every
    // notch is a press of its own.
    if (m_held[index(key)]) {
        // The old release must go too. Queued at frame count 10, it would fall due at 11 and end
        // the new press before the engine had run a frame with it.
        std::erase_if(m_pending_releases, [&](const PendingRelease& r) { return r.key == key; });
        key_up(key);
    }
    key_down(key);
    release_after_frame(key);
}

void DeviceInput::release_after_frame(Key key)
{
    if (key == Key::None || key >= Key::Count)
        return;
    // Queued at count 10, the entry is kept by a begin_frame that still sees 10 and carried out by
    // one that sees 11.
    m_pending_releases.push_back({key, m_engine.time().frame_count()});
}

// ---------------------------------------------------------------------------
// The pointer

bool DeviceInput::player_running() const
{
    // The kit's own list, not a walk over every component: this is asked several
    // times a frame, and a herd is thousands of components.
    for (FirstPersonPlayer* p : FirstPersonPlayer::all())
        if (p->is_active_and_enabled())
            return true;
    return false;
}

bool DeviceInput::pointer_captured() const
{
    // The cheap tests come first; the walk over the controls on screen runs only when these allow
    // capture.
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
    if (take_for_binding(button))
        return;
    // The route stays until the button comes up, so a drag off a widget or a change of capture
    // does not change who gets the release.
    Route& route = m_route[mouse_slot(button)];
    Input& input = m_engine.input();
    if (pointer_captured()) {
        route = Route::Game;
        update_actions();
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
    update_actions();
}

void DeviceInput::mouse_button_up(Key button, glm::vec2 screen_point)
{
    if (!is_mouse_button(button) || !m_held[index(button)])
        return;
    m_held[index(button)] = false;
    if (m_swallowed[index(button)]) {
        m_swallowed[index(button)] = false;
        return;
    }
    Route& route = m_route[mouse_slot(button)];
    const Route was = route;
    // Goes by the capture state of the last begin_frame, as mouse_move does, so the pointer that
    // was put at the centre there is not moved by a release.
    if (!m_captured_last)
        m_engine.input().set_pointer(screen_point);
    if (was == Route::Interface) {
        route = Route::None;
        if (UiService* ui = m_engine.service<UiService>())
            ui->pointer_up(screen_point);
    } else if (was == Route::Game) {
        update_actions(); // the button is no longer held
        route = Route::None;
    } else {
        route = Route::None;
    }
}

void DeviceInput::mouse_move(glm::vec2 screen_point, glm::vec2 delta_pixels)
{
    // Summed, since several events may arrive in one frame, and also while captured, when only the
    // motion counts; begin_frame clears it.
    m_mouse_delta += delta_pixels;
    if (m_captured_last)
        return;
    m_engine.input().set_pointer(screen_point);
    if (UiService* ui = m_engine.service<UiService>())
        ui->pointer_move(screen_point); // only matters while the interface has the button
}

// ---------------------------------------------------------------------------
// Gamepads

void DeviceInput::gamepad_axis(GamepadAxis axis, float value)
{
    // NaN has to be stopped here: std::clamp would let it through to the axes.
    if (axis >= GamepadAxis::Count || !std::isfinite(value))
        return;
    m_pad_axes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
    if (axis != GamepadAxis::LeftTrigger && axis != GamepadAxis::RightTrigger)
        return;
    bool& held = m_pad_action[static_cast<size_t>(axis == GamepadAxis::RightTrigger ? Action::Fire : Action::Aim)];
    // Two thresholds keep a trigger held near one value from flickering: 0.6 presses, 0.4 then
    // stays down, 0.25 lets go, and 0.4 then stays up.
    if (!held && value > trigger_down)
        held = true;
    else if (held && value < trigger_up)
        held = false;
    update_actions();
}

void DeviceInput::gamepad_button(GamepadButton button, bool down)
{
    if (button == GamepadButton::East) {
        // B backs out, as Escape does.
        down ? key_down(Key::Escape) : key_up(Key::Escape);
        return;
    }
    for (auto [b, action] : pad_buttons)
        if (b == button)
            m_pad_action[static_cast<size_t>(action)] = down;
    update_actions();
}

void DeviceInput::gamepad_removed()
{
    m_pad_axes = {};
    m_pad_action = {};
    key_up(Key::Escape);
    update_actions();
}

glm::vec2 DeviceInput::stick(GamepadAxis x, GamepadAxis y) const
{
    glm::vec2 v{m_pad_axes[static_cast<size_t>(x)], m_pad_axes[static_cast<size_t>(y)]};
    const float length = glm::length(v);
    // This also keeps a centred stick from a division by zero below. Past it, a push of length 0.6
    // gives (0.6 - 0.2) / 0.8 = 0.5 in the same direction.
    if (length < stick_dead_zone)
        return glm::vec2(0.0f);
    // Rescaled so that the edge of the dead zone is 0 and the rim 1.
    return v / length * std::min(1.0f, (length - stick_dead_zone) / (1.0f - stick_dead_zone));
}

// ---------------------------------------------------------------------------
// Touches

void DeviceInput::touch_down(int64_t finger, glm::vec2 screen_point)
{
    if (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.id == finger; }))
        return;
    Finger f{finger, Route::None, screen_point, screen_point};
    UiService* ui = m_engine.service<UiService>();
    // One pointer at a time works the interface: a second finger, or a finger while the left mouse
    // button is on a widget, is not sent to it.
    const bool interface_free = std::none_of(m_fingers.begin(), m_fingers.end(), [](const Finger& f) { return f.route == Route::Interface; }) &&
                                m_route[0] != Route::Interface;
    const bool playing = player_running() && m_engine.time().scale() > 0.0f;
    // Outside play a finger need not be on a widget to go to the interface. During play one beside
    // the widgets is split by where it lands: on a screen 1280 wide, x 639 is the stick and 640
    // looks.
    if (ui && interface_free && (ui->wants_pointer(screen_point) || !playing)) {
        f.route = Route::Interface;
        m_engine.input().set_pointer(screen_point);
        ui->pointer_down(screen_point);
    } else if (playing) {
        f.route = screen_point.x < m_screen_size.x * 0.5f ? Route::Stick : Route::Look;
    }
    m_fingers.push_back(f);
}

void DeviceInput::touch_move(int64_t finger, glm::vec2 screen_point)
{
    for (Finger& f : m_fingers) {
        if (f.id != finger)
            continue;
        if (f.route == Route::Interface) {
            m_engine.input().set_pointer(screen_point);
            if (UiService* ui = m_engine.service<UiService>())
                ui->pointer_move(screen_point);
            if (!player_running())
                m_mouse_delta += screen_point - f.last; // turns a shown model, as the mouse does
        } else if (f.route == Route::Look) {
            m_touch_look += screen_point - f.last;
        }
        // Updated last, because the differences above need the previous point. For a stick finger
        // this is all that happens; begin_frame reads its offset from the start.
        f.last = screen_point;
    }
}

void DeviceInput::touch_up(int64_t finger, glm::vec2 screen_point)
{
    auto it = std::find_if(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.id == finger; });
    if (it == m_fingers.end())
        return;
    // Copied before the erase, which invalidates the iterator. A lifted stick finger needs nothing
    // more: begin_frame no longer finds it, so its push is gone.
    const Finger f = *it;
    m_fingers.erase(it);
    if (f.route == Route::Interface) {
        m_engine.input().set_pointer(screen_point);
        if (UiService* ui = m_engine.service<UiService>())
            ui->pointer_up(screen_point);
    } else if (f.route == Route::Look) {
        m_touch_look += screen_point - f.last;
    }
}

// ---------------------------------------------------------------------------
// Frames

void DeviceInput::drive_axis(const char* name, float value, float& last)
{
    // After a value of 1 the first 0 is written once; further zeros are not, which leaves the axis
    // to others.
    if (value != 0.0f || last != 0.0f)
        m_engine.input().set_axis(name, value);
    last = value;
}

void DeviceInput::begin_frame(glm::vec2 screen_size)
{
    const uint64_t frames = m_engine.time().frame_count();
    std::vector<PendingRelease> due;
    // Due entries leave the list before any is carried out, so the releases below run on a
    // separate list.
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
    // The bindings may have changed since the last event.
    update_actions();

    UiService* ui = m_engine.service<UiService>();
    if (screen_size.x > 0.0f && screen_size.y > 0.0f) {
        m_screen_size = screen_size;
        if (ui)
            ui->set_screen_size(screen_size);
    }

    auto held = [&](Action a) { return action_held(a) ? 1.0f : 0.0f; };
    // Opposite keys cancel to 0. The sources add up and are clamped per axis: forward held with
    // the stick at 0.5 gives 1.5, cut to 1, and a finger 40 pixels right of its start adds 40 / 80
    // = 0.5.
    glm::vec2 move{held(Action::MoveRight) - held(Action::MoveLeft), held(Action::MoveForward) - held(Action::MoveBack)};
    move += stick(GamepadAxis::LeftX, GamepadAxis::LeftY);
    for (const Finger& f : m_fingers)
        if (f.route == Route::Stick)
            move += (f.last - f.start) / touch_stick_radius;
    move = glm::clamp(move, glm::vec2(-1.0f), glm::vec2(1.0f));
    drive_axis("Horizontal", move.x, m_horizontal);
    drive_axis("Vertical", move.y, m_vertical);

    // Asked after the releases, so a key let go above already counts, and only once, so that the
    // look, the centring and the stored state agree.
    const bool captured = pointer_captured();
    const bool paused = !(m_engine.time().scale() > 0.0f);
    glm::vec2 look{0.0f};
    if (!paused) {
        // The mouse turns the view while captured, or drags a shown model in menus.
        if (captured || (ui && ui->dragging() && !player_running()))
            look += m_mouse_delta * mouse_pixels_to_axis;
        if (player_running()) {
            // Key and stick rates are per second and need the frame's length; mouse and finger
            // motion is already a distance. A zero, NaN or long delta becomes 1/60, so a held key
            // gives 60 / 60 = 1 unit and a stall does not swing the view.
            float dt = m_engine.time().unscaled_delta();
            if (!(dt > 0.0f) || dt > 0.1f)
                dt = 1.0f / 60.0f;
            const glm::vec2 keys{held(Action::LookRight) - held(Action::LookLeft), held(Action::LookUp) - held(Action::LookDown)};
            look += keys * key_look_rate * dt;
            look += stick(GamepadAxis::RightX, GamepadAxis::RightY) * stick_look_rate * dt;
            look += m_touch_look * touch_pixels_to_axis;
        }
        if (look != glm::vec2(0.0f)) {
            float scale = 1.0f;
            if (const DesktopSettings* settings = m_engine.service<DesktopSettings>())
                scale = settings->look_scale();
            look *= scale;
            if (controls().invert_look)
                look.y = -look.y;
        }
    }
    drive_axis("Mouse X", look.x, m_look_x);
    drive_axis("Mouse Y", look.y, m_look_y);
    // Cleared even when not used, so motion made while paused does not turn the view on resuming.
    m_mouse_delta = glm::vec2(0.0f);
    m_touch_look = glm::vec2(0.0f);

    if (captured)
        m_engine.input().set_pointer(m_screen_size * 0.5f);
    // Mouse events up to the next begin_frame go by this value, even if capture changes in
    // between.
    m_captured_last = captured;
}

} // namespace engine
