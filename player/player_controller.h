#pragma once
// The player controller twins.
//
// `SniperMode::PlayerController` settles its object once, one second of game time
// after its first frame: it casts a ray straight down from the object's position
// (no length limit, every layer; a collider that contains the origin, such as the
// object's own, is passed through), and when the ray hits it places the object 3 m
// above the hit point and sets the velocity of the object's physics body to 1 m/s
// along world +Z. Over empty space, or without a physics body, the part that needs
// what is missing is skipped. After that it does nothing.
//
// The top-level `PlayerController` does nothing at all.
//
// Content: {"type": "SniperMode.PlayerController"}, {"type": "PlayerController"}

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace player_rig {

enum class SettlesOnGround { No, Yes };

template <SettlesOnGround Settles>
class PlayerControllerImpl : public engine::Behaviour {
public:
    // Height above the ground the object is placed at, metres.
    static constexpr float height_above_ground = 3.0f;
    // Seconds of game time from the first frame to the settling.
    static constexpr double settle_delay = 1.0;

    void on_first_frame() override;

private:
    engine::Routine settle();
};

} // namespace player_rig

class PlayerController final : public player_rig::PlayerControllerImpl<player_rig::SettlesOnGround::No> { };

namespace SniperMode {
class PlayerController final : public player_rig::PlayerControllerImpl<player_rig::SettlesOnGround::Yes> { };
} // namespace SniperMode
