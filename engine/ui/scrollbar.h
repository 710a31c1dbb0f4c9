#pragma once
// A horizontal scrollbar: a value in [0, 1] (the scroll position) and the handle's
// size as a fraction of the track. A change of the value calls "onValueChanged".

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Scrollbar final : public Selectable {
public:
    float value() const { return m_value; }
    // Clamped to [0, 1]; not-a-number is ignored.
    void set_value(float value);
    float size() const { return m_size; }
    void set_size(float size);

    ValueEvent<float>& on_value_changed() { return m_on_value_changed; }

    void press(glm::vec2 screen_point) override;
    void drag_to(glm::vec2 screen_point) override;
    void on_create() override;
    static void reflect(TypeBuilder<Scrollbar>& r);

private:
    float m_value = 0.0f;
    float m_size = 0.2f;
    ValueEvent<float> m_on_value_changed;
};

} // namespace engine
