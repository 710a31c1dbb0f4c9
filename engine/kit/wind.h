#pragma once
// The wind of a level: a steady breeze that pushes rounds in flight (see
// Projectile) and that the HUD shows. A scene or a level's content carries at most
// one active `Wind`; without one there is no wind.
//
// Directions are compass bearings on the ground: 0 is the world's +Z ("north"), 90
// is +X ("east"). `from_degrees` is where the wind blows from, as a hunter says it: a
// wind from 90 blows towards -X.
//
// Content: {"type": "Wind", "speed": 6, "from_degrees": 90}

#include "engine/core/component.h"

#include <glm/vec3.hpp>

namespace engine {

class Wind final : public Behaviour {
public:
    Wind();

    // Metres per second; 0 or less is calm.
    float speed = 0.0f;
    float from_degrees = 0.0f;

    // The air's velocity, metres per second, level with the ground.
    glm::vec3 velocity() const;

    // The wind of the running scene: the first active and enabled `Wind`, null when
    // there is none.
    static const Wind* current();
    // Its velocity, zero when there is none.
    static glm::vec3 current_velocity();
};

} // namespace engine
