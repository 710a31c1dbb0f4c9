#pragma once
// A piece of scenery turning about its own back axis at 35 degrees per second of
// game time.
//
// Twins: `rotatethis` and `SniperMode::rotatethis` behave the same.
// Content: {"type": "rotatethis"}

#include "engine/core/component.h"

namespace internal_scenery {
class BackSpin : public engine::Behaviour {
public:
    static constexpr float degrees_per_second = 35.0f;
    void on_frame() override;
};
} // namespace internal_scenery

class rotatethis final : public internal_scenery::BackSpin { };

namespace SniperMode {
class rotatethis final : public internal_scenery::BackSpin { };
} // namespace SniperMode
