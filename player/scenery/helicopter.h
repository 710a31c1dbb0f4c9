#pragma once
// A rotor: turns about its own forward axis at 500 degrees per second of game time.
//
// Twins: `helicopter` and `SniperMode::helicopter` behave the same.
// Content: {"type": "helicopter"}

#include "engine/core/component.h"

namespace internal_scenery {
class RotorSpin : public engine::Behaviour {
public:
    static constexpr float degrees_per_second = 500.0f;
    void on_frame() override;
};
} // namespace internal_scenery

class helicopter final : public internal_scenery::RotorSpin { };

namespace SniperMode {
class helicopter final : public internal_scenery::RotorSpin { };
} // namespace SniperMode
