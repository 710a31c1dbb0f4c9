/*
 * Gives buttons, sliders and scrollbars their values, limits and events. Pointer input arrives as
 * press or drag_to with a screen point, which the slider and scrollbar turn into a fraction of
 * their width and pass on to set_value. The setters bring a value into range, drop it if nothing
 * changed, and otherwise store it before calling listeners. Values loaded from content are
 * corrected in on_create without an event.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(Selectable, "Selectable") { Selectable::reflect(r); }
ENGINE_REGISTER(Button, "Button") { Button::reflect(r); }
ENGINE_REGISTER(Slider, "Slider") { Slider::reflect(r); }
ENGINE_REGISTER(Scrollbar, "Scrollbar") { Scrollbar::reflect(r); }

namespace {
// Where a screen point falls along a widget's width, 0 at its left edge and 1 at
// its right, clamped.
float fraction_across(const GameObject& object, glm::vec2 screen_point)
{
    glm::mat4 m = RectTransform::local_to_screen(object);
    Rect r = RectTransform::local_rect(object);
    glm::vec2 local;
    // The width test comes first because it guards the division below; a widget squashed flat on
    // screen has no inverse to use and also reads as 0.
    if (r.width <= 0.0f || !unapply_2d(m, screen_point, local))
        return 0.0f;
    // The local origin is the pivot, so the left edge is subtracted first: with a width of 200
    // starting at -100, a local x of 50 gives 0.75.
    return std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
}
} // namespace

void Selectable::reflect(TypeBuilder<Selectable>& r)
{
    r.field("interactable", &Selectable::m_interactable);
    r.field("normal_color", &Selectable::m_normal);
    r.field("highlighted_color", &Selectable::m_highlighted);
    r.field("pressed_color", &Selectable::m_pressed);
    r.field("disabled_color", &Selectable::m_disabled);
}

Color Selectable::tint(Look look) const
{
    switch (look) {
    case Look::Normal: return m_normal;
    case Look::Highlighted: return m_highlighted;
    case Look::Pressed: return m_pressed;
    case Look::Disabled: return m_disabled;
    }
    // Reached only for a value outside the enumeration, since each named look returns above.
    return m_normal;
}

void Selectable::set_tint(Look look, Color color)
{
    switch (look) {
    case Look::Normal: m_normal = color; break;
    case Look::Highlighted: m_highlighted = color; break;
    case Look::Pressed: m_pressed = color; break;
    case Look::Disabled: m_disabled = color; break;
    }
}

// ---- Button ----

void Button::reflect(TypeBuilder<Button>& r)
{
    r.base<Selectable>();
    r.field("onClick", &Button::m_on_click);
}

// The result tells the caller whether listeners were called; a button that does not accept input
// does nothing.
bool Button::click()
{
    if (!accepts_input())
        return false;
    m_on_click.invoke();
    return true;
}

void Button::press(glm::vec2) { click(); }

Image* Button::image() const { return get_component<Image>(); }

// ---- Slider ----

void Slider::reflect(TypeBuilder<Slider>& r)
{
    r.base<Selectable>();
    r.field("value", &Slider::m_value);
    r.field("min", &Slider::m_min);
    r.field("max", &Slider::m_max);
    r.field("whole_numbers", &Slider::m_whole_numbers);
    r.field("onValueChanged", &Slider::m_on_value_changed);
}

// Assigns the field directly, so listeners do not hear of the starting value.
void Slider::on_create() { m_value = normalised(m_value); }

float Slider::normalised(float value) const
{
    // Falling back to the current value makes a NaN passed to set_value count as no change.
    if (std::isnan(value))
        return m_value;
    // The ends may be given in either order, but std::clamp needs the lower one first.
    const float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    value = std::clamp(value, lo, hi);
    // The limits are rounded inwards so the result stays a whole number: for 0.5 to 3.5 they are 1
    // and 3, and 3.5, which rounds to 4, comes back to 3. A range such as 0.2 to 0.8 would put the
    // lower limit above the upper, which std::clamp does not allow, so both become 1.
    if (m_whole_numbers)
        value = std::clamp(std::round(value), std::ceil(lo), std::floor(hi) < std::ceil(lo) ? std::ceil(lo) : std::floor(hi));
    return value;
}

void Slider::set_value(float value)
{
    const float v = normalised(value);
    // Compared after correction, so dragging past an end, or within one whole-number step, does
    // not call listeners again.
    if (v == m_value)
        return;
    // Stored before the call, so a listener that reads value() sees the new one, and one that sets
    // the same value again returns early instead of recursing.
    m_value = v;
    m_on_value_changed.invoke(m_value);
}

void Slider::set_range(float min, float max)
{
    m_min = min;
    m_max = max;
    // Puts the old value through the new limits; listeners are called only if that moves it.
    set_value(m_value);
}

void Slider::set_whole_numbers(bool on)
{
    m_whole_numbers = on;
    set_value(m_value);
}

float Slider::normalized_value() const
{
    // Avoids dividing by zero when the range is a single value.
    if (m_max == m_min)
        return 0.0f;
    // Also holds for a reversed range: with min 10 and max 0, a value of 10 gives 0 and a value of
    // 0 gives 1, matching set_normalized_value.
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float t) { set_value(m_min + (m_max - m_min) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::press(glm::vec2 screen_point) { set_normalized_value(fraction_across(game_object(), screen_point)); }

void Slider::drag_to(glm::vec2 screen_point) { press(screen_point); }

// ---- Scrollbar ----

void Scrollbar::reflect(TypeBuilder<Scrollbar>& r)
{
    r.base<Selectable>();
    r.field("value", &Scrollbar::m_value);
    r.field("size", &Scrollbar::m_size);
    r.field("onValueChanged", &Scrollbar::m_on_value_changed);
}

void Scrollbar::on_create()
{
    // Written directly rather than through set_value, so loading a scrollbar calls no listener.
    m_value = std::isnan(m_value) ? 0.0f : std::clamp(m_value, 0.0f, 1.0f);
    set_size(m_size);
}

void Scrollbar::set_value(float value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == m_value)
        return;
    m_value = value;
    m_on_value_changed.invoke(m_value);
}

// Changes only the handle; the scroll position stays as it is and no event is sent.
void Scrollbar::set_size(float size) { m_size = std::isnan(size) ? 0.0f : std::clamp(size, 0.0f, 1.0f); }

void Scrollbar::press(glm::vec2 screen_point)
{
    // The handle's centre follows the pointer; the ends of the track are reached
    // when the handle touches them.
    const float t = fraction_across(game_object(), screen_point);
    // The handle's centre can move only over what the handle leaves free. At size 0.2 the travel
    // is 0.8, so fractions of 0.1, 0.3 and 0.9 give values of 0, 0.25 and 1.
    const float travel = 1.0f - m_size;
    // A handle as long as the track has no travel, so the value is 0 and the division is skipped.
    // Results beyond the ends are clamped by set_value.
    set_value(travel <= 0.0f ? 0.0f : (t - m_size * 0.5f) / travel);
}

void Scrollbar::drag_to(glm::vec2 screen_point) { press(screen_point); }

} // namespace engine
