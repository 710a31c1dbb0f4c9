#pragma once
// The widgets a player operates (buttons, sliders, scrollbars). A selectable that
// is not interactable, disabled, or on an inactive object ignores presses and
// drags; code can still set its value.
//
// Looks: the drawn graphic of a selectable (a button's image) is tinted by one of
// four colours, multiplied with the graphic's own colour: `normal_color`, then
// `highlighted_color` while the pointer is over it, `pressed_color` while it is held
// down on it, `disabled_color` while it does not accept input. Only the desktop
// front end draws them; they never change what a press does.

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/gui.h"

namespace engine {

class Selectable : public Component {
public:
    bool interactable() const { return m_interactable; }
    void set_interactable(bool on) { m_interactable = on; }
    // Interactable, enabled and on an active object.
    bool accepts_input() const { return m_interactable && is_active_and_enabled(); }

    // A press at a screen point (bottom-left origin) inside the widget.
    virtual void press(glm::vec2 screen_point) { }
    // The pointer moved to `screen_point` while dragging on the widget.
    virtual void drag_to(glm::vec2 screen_point) { }

    enum class Look { Normal, Highlighted, Pressed, Disabled };
    Color tint(Look look) const;
    void set_tint(Look look, Color color);

    static void reflect(TypeBuilder<Selectable>& r);

protected:
    Selectable() = default;

private:
    bool m_interactable = true;
    Color m_normal{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_highlighted{0.88f, 0.88f, 0.88f, 1.0f};
    Color m_pressed{0.68f, 0.68f, 0.68f, 1.0f};
    Color m_disabled{0.6f, 0.6f, 0.6f, 0.5f};
};

} // namespace engine
