#pragma once
// The widgets a player operates (buttons, sliders, scrollbars). A selectable that
// is not interactable, disabled, or on an inactive object ignores presses and
// drags; code can still set its value.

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

    static void reflect(TypeBuilder<Selectable>& r);

protected:
    Selectable() = default;

private:
    bool m_interactable = true;
};

} // namespace engine
