#pragma once
// Any object turning about its own forward axis at `speed` degrees per second of
// game time (negative turns the other way).
//
// Twins: `RotateanyObject` and `SniperMode::RotateanyObject` behave the same.
// Content: {"type": "RotateanyObject", "speed": 90}

#include "engine/core/component.h"

#include <string>

namespace internal_scenery {
class ForwardSpin : public engine::Behaviour {
public:
    // A name for the axis, carried for content; the turn is always about forward.
    std::string rotationaxis;
    // Degrees per second.
    float speed = 0.0f;

    void on_frame() override;
};
} // namespace internal_scenery

class RotateanyObject final : public internal_scenery::ForwardSpin { };

namespace SniperMode {
class RotateanyObject final : public internal_scenery::ForwardSpin { };
} // namespace SniperMode
