#pragma once
// A spinning blade obstacle of the vehicle courses: every frame it turns 1 degree
// about its own up axis. The amount is per frame, not per second, so the blade
// turns twice as fast at 60 frames per second as at 30, and it keeps turning while
// game time is stopped.
//
// Twins: `bladeobs` and `SniperMode::bladeobs` behave the same.
// Content: {"type": "bladeobs"}

#include "engine/core/component.h"

namespace internal_scenery {
class BladeSpin : public engine::Behaviour {
public:
    static constexpr float degrees_per_frame = 1.0f;
    void on_frame() override;
};
} // namespace internal_scenery

class bladeobs final : public internal_scenery::BladeSpin { };

namespace SniperMode {
class bladeobs final : public internal_scenery::BladeSpin { };
} // namespace SniperMode
