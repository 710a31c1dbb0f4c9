/*
 * Turns widget paths, screen points and keys into calls on the device input. A click by path first
 * goes through press_blocker, which tests lookup, canvas, control, rectangle, hit test and device
 * state in turn and words the first obstacle it meets; input is sent only when that text is empty.
 * The driver keeps references to the engine and the device, so both must outlive it. It stores
 * nothing else, so each call reads the interface as it stands at that moment.
 */
#include "engine/input/input_driver.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/device_input.h"
#include "engine/kit/gun.h"
#include "engine/ui/rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_service.h"

#include <cstdio>

namespace engine {

namespace {

std::string named(std::string_view path) { return "'" + std::string(path) + "'"; }

std::string point_text(glm::vec2 p)
{
    // Coordinates print as whole numbers, so 639.6 becomes 640. snprintf cuts the text at the
    // buffer's end, so a huge coordinate shortens the message and cannot overrun it.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buffer;
}

// The object at `path` whether or not it is active (Engine::find sees active ones
// only), to say why an object cannot be pressed.
GameObject* find_any(const Engine& engine, std::string_view path)
{
    // "Canvas/Panel/Play" splits into the root "Canvas" and the rest "Panel/Play". Without a
    // slash, npos makes substr return the whole path as the root name.
    const auto slash = path.find('/');
    const std::string_view root_name = path.substr(0, slash);
    for (GameObject* root : engine.root_objects()) {
        if (root->name() != root_name)
            continue;
        if (slash == std::string_view::npos)
            return root;
        // A root that lacks the rest of the path does not end the search, because another root may
        // carry the same name.
        if (Transform* t = root->transform().find(path.substr(slash + 1)))
            return &t->game_object();
    }
    return nullptr;
}

} // namespace

InputDriver::InputDriver(Engine& engine, DeviceInput& device) : m_engine(engine), m_device(device) { }

glm::vec2 InputDriver::screen_size() const
{
    if (const UiService* ui = m_engine.service<UiService>())
        return ui->screen_size();
    return UiService::default_screen_size;
}

// ---------------------------------------------------------------------------
// What the screen shows

std::string InputDriver::press_blocker(std::string_view path) const
{
    // The order matters: later steps use the object, service and control that earlier steps proved
    // to exist, and the caller gets the first obstacle only.
    GameObject* object = m_engine.find(path);
    if (!object) {
        GameObject* any = find_any(m_engine, path);
        if (!any)
            return "there is no object " + named(path);
        // Walks from the object up to its root, so the message names the nearest switched-off
        // object, which may be the object itself.
        for (Transform* t = &any->transform(); t; t = t->parent())
            if (!t->game_object().active_self())
                return named(path) + " is inactive (" + named(t->game_object().path()) + " is switched off)";
        return named(path) + " is inactive";
    }
    const UiService* ui = m_engine.service<UiService>();
    if (!ui)
        return "no interface service runs, so nothing can be pressed";
    if (!ui->is_widget(*object))
        return named(path) + " is not on an active canvas";
    // The control may sit on a different object from the one named by the path, so the message
    // below adds its path when they differ.
    Selectable* control = UiService::press_receiver(object);
    if (!control)
        return named(path) + " has no button or other control to press";
    if (!control->accepts_input()) {
        std::string where = &control->game_object() == object ? "" : " (its control on " + named(control->game_object().path()) + ")";
        return named(path) + " is not interactable" + where;
    }
    const Rect rect = UiService::widget_rect(*object);
    // Written as a negated test so that a NaN size is refused too; the screen test below does the
    // same.
    if (!(rect.width > 0.0f && rect.height > 0.0f))
        return named(path) + " has zero size";
    const glm::vec2 centre = rect.center();
    const glm::vec2 screen = ui->screen_size();
    // The far edges are excluded: on a screen 1280 wide, x may be 0 but not 1280.
    if (!(centre.x >= 0.0f && centre.x < screen.x && centre.y >= 0.0f && centre.y < screen.y))
        return named(path) + " is off the screen (centre at " + point_text(centre) + ", screen " + point_text(screen) + ")";
    GameObject* hit = ui->widget_at(centre);
    if (!hit)
        return named(path) + " does not take the pointer at its centre " + point_text(centre);
    // Compares controls and not objects, so a hit on another object that leads to the same control
    // does not count as covered.
    if (UiService::press_receiver(hit) != control)
        return named(path) + " is covered at its centre " + point_text(centre) + " by " + named(hit->path());
    if (m_device.pointer_captured())
        return "the game has captured the pointer (play), so " + named(path) + " cannot be clicked; hold Tab to free it";
    if (m_device.key_held(Key::Mouse0))
        return "the left mouse button is still held";
    return "";
}

std::optional<glm::vec2> InputDriver::widget_centre(std::string_view path) const
{
    const GameObject* object = m_engine.find(path);
    if (!object)
        return std::nullopt;
    return UiService::widget_rect(*object).center();
}

bool InputDriver::on_screen(std::string_view path) const
{
    const GameObject* object = m_engine.find(path);
    const UiService* ui = m_engine.service<UiService>();
    return object && ui && ui->on_screen(*object);
}

// ---------------------------------------------------------------------------
// Pointer

void InputDriver::press_and_release(glm::vec2 point)
{
    // The zero motion places the pointer without reporting any relative movement. The move comes
    // first so that the press finds the pointer already at the point.
    m_device.mouse_move(point, {0.0f, 0.0f});
    m_device.mouse_button_down(Key::Mouse0, point);
    m_device.mouse_button_up(Key::Mouse0, point);
}

std::string InputDriver::click(std::string_view path)
{
    std::string reason = press_blocker(path);
    if (!reason.empty())
        return reason;
    // The lookup cannot be null here, since an empty reason means the same path was found just
    // above.
    press_and_release(UiService::widget_rect(*m_engine.find(path)).center());
    return "";
}

std::string InputDriver::click_at(glm::vec2 point)
{
    const glm::vec2 screen = screen_size();
    if (!(point.x >= 0.0f && point.x < screen.x && point.y >= 0.0f && point.y < screen.y))
        return point_text(point) + " is off the screen " + point_text(screen);
    // A second press on a button that is already down would not be a fresh click, and the release
    // after it would end somebody else's hold.
    if (m_device.key_held(Key::Mouse0))
        return "the left mouse button is still held";
    press_and_release(point);
    return "";
}

// ---------------------------------------------------------------------------
// Keys and play

void InputDriver::tap_key(Key key)
{
    // The release is left to the device, so the key is still down while the next frame runs.
    m_device.key_down(key);
    m_device.release_after_frame(key);
}

void InputDriver::hold_key(Key key) { m_device.key_down(key); }
void InputDriver::release_key(Key key) { m_device.key_up(key); }

void InputDriver::look(glm::vec2 pixels)
{
    // Only the position is clamped, to the last pixel inside the screen; the motion is passed on
    // whole. With a width of 1280, a pointer at x 1270 moved by 40 stops at 1279 but still reports
    // 40, so the view keeps turning at the edge.
    const glm::vec2 to = glm::clamp(m_engine.input().pointer() + pixels, glm::vec2(0.0f), screen_size() - glm::vec2(1.0f));
    m_device.mouse_move(to, pixels);
}

void InputDriver::fire()
{
    const glm::vec2 centre = screen_size() * 0.5f;
    m_device.mouse_move(centre, {0.0f, 0.0f});
    m_device.mouse_button_down(Key::Mouse0, centre);
    m_device.release_after_frame(Key::Mouse0);
}

void InputDriver::aim(bool on)
{
    for (WeaponRack* rack : m_engine.find_all<WeaponRack>()) {
        if (!rack->is_active_and_enabled())
            continue;
        const Gun* gun = rack->selected();
        // The same click serves both directions, so it is sent only when the gun's state differs
        // from the one asked for. The first running rack decides, and later ones are not looked
        // at.
        if (!gun || gun->is_aiming() == on)
            return;
        const glm::vec2 centre = screen_size() * 0.5f;
        m_device.mouse_button_down(Key::Mouse1, centre);
        m_device.release_after_frame(Key::Mouse1);
        return;
    }
}

} // namespace engine
