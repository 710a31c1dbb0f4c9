#pragma once
// A horizontal slider: a value in [min, max], optionally whole numbers only. A
// change of the value (by the player or by `set_value`) calls the value-changed
// event ("onValueChanged": bindings without a fixed argument receive the new
// value), then the run-time handlers. Setting the value it already has calls
// nothing.

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider final : public Selectable {
public:
    float value() const { return m_value; }
    // Clamped to the range and rounded when whole numbers are on.
    void set_value(float value);
    void set_value_without_notify(float value) { m_value = normalised(value); }
    float min_value() const { return m_min; }
    float max_value() const { return m_max; }
    // Changing the range or the rounding keeps the value inside it (and notifies
    // when that changes the value).
    void set_range(float min, float max);
    bool whole_numbers() const { return m_whole_numbers; }
    void set_whole_numbers(bool on);
    // Where the value sits in the range, 0 to 1 (0 for an empty range).
    float normalized_value() const;
    void set_normalized_value(float t);

    ValueEvent<float>& on_value_changed() { return m_on_value_changed; }

    void press(glm::vec2 screen_point) override;
    void drag_to(glm::vec2 screen_point) override;
    void on_create() override;
    static void reflect(TypeBuilder<Slider>& r);

private:
    float normalised(float value) const;

    float m_value = 0.0f;
    float m_min = 0.0f;
    float m_max = 1.0f;
    bool m_whole_numbers = false;
    ValueEvent<float> m_on_value_changed;
};

} // namespace engine
