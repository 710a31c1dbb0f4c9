#pragma once
// Settings for an up-and-down mover of the vehicle courses. The component moves
// nothing: the courses' scenery that carries it stands still, and its settings are
// kept so that content naming them loads.
//
// Twins: `updownmover` and `SniperMode::updownmover` are the same.
// Content: {"type": "updownmover", "points": 2, "delayspeed": 1, "axis": "y"}

#include "engine/core/component.h"

#include <string>

namespace internal_scenery {
class UpDownSettings : public engine::Behaviour {
public:
    float points = 0.0f;
    float delayspeed = 0.0f;
    std::string axis;
};
} // namespace internal_scenery

class updownmover final : public internal_scenery::UpDownSettings { };

namespace SniperMode {
class updownmover final : public internal_scenery::UpDownSettings { };
} // namespace SniperMode
