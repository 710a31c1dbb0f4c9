#pragma once
// A charging predator (the big cats): it runs along world -Z at the player, one hit
// kills it and slows game time for good, and it goes 3 s after it has passed the
// player. Details: docs/game.md ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class RigidBody;
} // namespace engine

class CustomAI final : public engine::Behaviour {
public:
    // The physics bodies of the predator and its children (the ragdoll), its own first.
    std::vector<engine::Ref<engine::RigidBody>> bodies;
    // The player, found by tag at the first frame; empty when the scene has none.
    engine::Ref<engine::GameObject> Player;
    // Set in templates; nothing reads it.
    engine::Ref<engine::GameObject> aicustom;
    // The predator's own physics body; empty when it has none.
    engine::Ref<engine::RigidBody> rb;
    // The first animator of the hierarchy; empty when there is none.
    engine::Ref<engine::Animator> animator;
    // Set by the first hit.
    bool isdied = false;
    // Predators killed since the program started. Nothing reads it.
    static int32_t totalkills;
    // Set once the player is behind the predator.
    bool isbehind = false;

    // Speed of the charge, metres per second along world -Z.
    static constexpr float charge_speed = 10.0f;
    // Force pushing a shot predator back along world -Z.
    static constexpr float hit_force = 35.0f;
    // Game speed after a predator kill.
    static constexpr float kill_time_scale = 0.3f;
    // Seconds between passing the player and disappearing.
    static constexpr float passed_lifetime = 3.0f;

    // Kills the predator; every hit is fatal. Later hits repeat the effects without
    // counting again.
    void ApplyDamage();

    void on_first_frame() override;
    void on_frame() override;
};
