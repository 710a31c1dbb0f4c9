#pragma once
// A rising platform: every frame it sets the velocity of the physics body on its
// object to (0, 2, 0) metres per second, so it rises at 2 m/s whatever else acts on
// it. Without a body on its object nothing moves (reported once as a content error).
//
// Twins: `rightmove` and `SniperMode::rightmove` behave the same.
// Content: {"type": "rightmove"} next to a "RigidBody".

#include "engine/core/component.h"

#include <glm/glm.hpp>

namespace internal_scenery {
class Riser : public engine::Behaviour {
public:
    static constexpr glm::vec3 velocity{0.0f, 2.0f, 0.0f}; // metres per second, world
    void on_frame() override;

private:
    bool m_reported = false;
};
} // namespace internal_scenery

class rightmove final : public internal_scenery::Riser { };

namespace SniperMode {
class rightmove final : public internal_scenery::Riser { };
} // namespace SniperMode
