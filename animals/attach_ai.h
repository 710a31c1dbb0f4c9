#pragma once
// A predator's bite zone: a trigger collider belonging to the predator (usually a
// child of it; the predator's body carries the trigger, so contacts are reported).
//
// When a collider whose object is tagged "Player" enters the zone, the zone
// remembers it, sets the "Attack" trigger of the predator's animator, has the
// predator's object destroyed 2 s of game time later and asks for `attackEffect`
// 1.5 s later. Every such entry does all of that again, so a player who leaves and
// comes back within the 2 s is bitten again.
//
// The bite (`attackEffect`) does nothing when the predator has been shot meanwhile;
// otherwise the player component of the first-person kit on the remembered
// collider's object takes 15 melee damage with the zone as attacker, and the
// predator's own collider is switched off.
//
// A zone without a predator (`customAI` unset or gone) or a tagged collider whose
// object has no kit player is a content error: it is logged and nothing happens.
//
// Content:
//   {"type": "AttachAI", "customAI": "@Lion#CustomAI"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

class CustomAI;

namespace engine {
class Collider;
} // namespace engine

class AttachAI final : public engine::Behaviour {
public:
    // The predator this zone belongs to.
    engine::Ref<CustomAI> customAI;
    // The player collider that entered the zone last; empty before any entry.
    engine::Ref<engine::Collider> collider;

    static constexpr float bite_damage = 15.0f;
    static constexpr float bite_delay = 1.5f;     // seconds from the contact to the bite
    static constexpr float predator_lifetime = 2.0f; // seconds from the contact until the predator goes

    // The bite, asked for `bite_delay` after the player entered the zone.
    void attackEffect();
    // A shot that reaches the zone kills its predator.
    void ApplyDamage();

    void on_trigger_enter(engine::Collider& other) override;
};
