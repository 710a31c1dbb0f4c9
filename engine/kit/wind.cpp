/*
 * Turns a speed and a compass bearing into a velocity, and finds the wind in force by walking the
 * list that each instance joins on construction.
 */
#include "engine/kit/wind.h"

#include "engine/core/instance_list.h"
#include "engine/core/reflection.h"

#include <glm/trigonometric.hpp>

#include <cmath>

namespace engine {

ENGINE_REGISTER(Wind, "Wind")
{
    r.field("speed", &Wind::speed);
    r.field("from_degrees", &Wind::from_degrees);
}

Wind::Wind() { InstanceList<Wind>::add(*this); }

glm::vec3 Wind::velocity() const
{
    // The negated test makes a NaN speed count as calm too.
    if (!(speed > 0.0f) || !std::isfinite(speed) || !std::isfinite(from_degrees))
        return glm::vec3(0.0f);
    // Speed 6 from 90 has a sine of 1 and a cosine near 0, giving about (-6, 0, 0).
    const float a = glm::radians(from_degrees);
    // Blows towards the opposite bearing.
    return -speed * glm::vec3(std::sin(a), 0.0f, std::cos(a));
}

const Wind* Wind::current()
{
    for (const Wind* w : InstanceList<Wind>::live())
        if (w->is_active_and_enabled())
            return w;
    return nullptr;
}

glm::vec3 Wind::current_velocity()
{
    const Wind* w = current();
    return w ? w->velocity() : glm::vec3(0.0f);
}

} // namespace engine
