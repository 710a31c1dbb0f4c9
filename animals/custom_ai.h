#pragma once
// A charging predator (the lion).
//
// On its first frame the predator renames its object "Lion " (trailing blank),
// takes the first animator on itself or its children, freezes every physics body of
// its hierarchy (the ragdoll parts) as kinematic except its own body, which stays
// simulated, finds the player by the tag "Player" and turns to look at it.
//
// Every frame, until it is shot, it moves 10 m/s along the world's -Z axis. The
// movement does not follow its facing: levels place predators so that the player
// lies in that direction. Once the player is behind it (its forward axis and the
// direction to the player make a negative dot product) it logs
// "The other transform is behind me!" and its object is destroyed 3 s later; the
// check keeps running on a dead predator.
//
// One hit of any weapon kills it (`ApplyDamage`, the guns' damage message; the amount
// is ignored): the body's constraints are cleared, game time slows to 0.3 (nothing
// here restores it), the animator stops, every ragdoll body is simulated and the
// body is pushed back along -Z with a force of 35. Only the first hit counts in
// `totalkills`; the mission's kill counter is not touched.
//
// A predator without a player in the scene (no object tagged "Player") charges but
// never checks whether it has passed the player; that is reported once as a content
// error. A predator without an animator or without a body of its own skips the steps
// that need them.
//
// Content:
//   {"type": "CustomAI", "aicustom": "@Somewhere"}      (bodies, Player, rb and animator
//                                                        are collected at the first frame)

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
