#pragma once
// A weapon turning on a menu stand: on its first frame it sets the game's time
// scale back to 1 (a menu reached from a paused or slowed mission runs at normal
// speed), then every frame it turns about its own down axis at 20 degrees per second
// of game time.
//
// Twins: `rotaregun` and `SniperMode::rotaregun` behave the same.
// Content: {"type": "rotaregun"}

#include "engine/core/component.h"

namespace internal_scenery {
class Turntable : public engine::Behaviour {
public:
    static constexpr float degrees_per_second = 20.0f;
    void on_first_frame() override;
    void on_frame() override;
};
} // namespace internal_scenery

class rotaregun final : public internal_scenery::Turntable { };

namespace SniperMode {
class rotaregun final : public internal_scenery::Turntable { };
} // namespace SniperMode
