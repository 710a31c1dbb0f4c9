#pragma once
// On its first frame it detaches its scene object from its parent; the object keeps
// its world position, rotation and scale, and becomes a root of the scene.
//
// Twins: `Unparent` and `SniperMode::Unparent` behave the same.
// Content: {"type": "Unparent"}

#include "engine/core/component.h"

namespace internal_scenery {
class Detacher : public engine::Behaviour {
public:
    void on_first_frame() override;
};
} // namespace internal_scenery

class Unparent final : public internal_scenery::Detacher { };

namespace SniperMode {
class Unparent final : public internal_scenery::Detacher { };
} // namespace SniperMode
