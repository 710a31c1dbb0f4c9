#pragma once
// A wheel: turns about its own right axis at 100 degrees per second of game time.
//
// Twins: `tyrerot` and `SniperMode::tyrerot` behave the same.
// Content: {"type": "tyrerot"}

#include "engine/core/component.h"

namespace internal_scenery {
class WheelSpin : public engine::Behaviour {
public:
    static constexpr float degrees_per_second = 100.0f;
    void on_frame() override;
};
} // namespace internal_scenery

class tyrerot final : public internal_scenery::WheelSpin { };

namespace SniperMode {
class tyrerot final : public internal_scenery::WheelSpin { };
} // namespace SniperMode
