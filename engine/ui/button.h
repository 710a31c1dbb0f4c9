#pragma once
// A button. Its click event holds the persistent bindings from content ("onClick")
// and the handlers code adds at run time; a click calls the bindings in order, then
// the handlers, each guarded so one failing handler does not stop the rest.
//
//     button.on_click().add_listener([this] { HidePopup(); });
//     button.on_click().remove_all_listeners();   // content bindings stay

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Image;

class Button final : public Selectable {
public:
    Event& on_click() { return m_on_click; }
    const Event& on_click() const { return m_on_click; }

    // The image on the button's object that shows it (its sprite changes the
    // button's look); null when it has none.
    Image* image() const;

    // Clicks the button as a player would: nothing happens unless it accepts input.
    // Returns whether the click ran.
    bool click();

    void press(glm::vec2 screen_point) override;
    static void reflect(TypeBuilder<Button>& r);

private:
    Event m_on_click;
};

} // namespace engine
