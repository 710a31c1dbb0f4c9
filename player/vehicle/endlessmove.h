#pragma once
// An endless road: the object moves along its own forward axis at `speed` units per
// second of game time, and when a collider tagged "trigger1" ("trigger2") enters its
// trigger, road patch `patch1` (`patch2`) jumps 135 units ahead along world +Z, so
// the two patches leapfrog under the runner. An empty patch reference is skipped.
//
// Twins with one behaviour: "endlessmove" and "SniperMode.endlessmove".

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace vehicle {

class EndlessRoad : public engine::Behaviour {
public:
    int32_t speed = 0;                       // units per second along the own forward axis
    engine::Ref<engine::GameObject> patch1;  // moved on `Tags::trigger1`
    engine::Ref<engine::GameObject> patch2;  // moved on `Tags::trigger2`

    // How far a patch jumps ahead, units along world Z.
    static constexpr float patch_jump = 135.0f;

    void on_frame() override;
    void on_trigger_enter(engine::Collider& other) override;
};

} // namespace vehicle

class endlessmove final : public vehicle::EndlessRoad { };

namespace SniperMode {
class endlessmove final : public vehicle::EndlessRoad { };
} // namespace SniperMode
