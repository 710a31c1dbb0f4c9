#pragma once
// The switch of an elevator of the vehicle courses. The component moves nothing:
// the elevator that carries it stands still, and its switch is kept so that content
// naming it loads.
//
// Twins: `elevator` and `SniperMode::elevator` are the same.
// Content: {"type": "elevator", "move": true}

#include "engine/core/component.h"

namespace internal_scenery {
class ElevatorSettings : public engine::Behaviour {
public:
    bool move = false;
};
} // namespace internal_scenery

class elevator final : public internal_scenery::ElevatorSettings { };

namespace SniperMode {
class elevator final : public internal_scenery::ElevatorSettings { };
} // namespace SniperMode
