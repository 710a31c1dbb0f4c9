#pragma once
// The hit points of a hunted character and what happens when they run out.
//
// Weapons reach it by message: `send_message("ApplyDamage", amount)` on the object
// that was hit (see Gun). Each hit subtracts its amount; the hit that takes the hit
// points from above 0 to 0 or below runs the death exactly once, however many hits
// land in the same frame:
//   1. `death_step()`: what the game adds. A game derives from this component and
//      overrides it; the default raises `onDie` (listeners bound in content or added
//      in code). An override that keeps the event calls `raise_on_die()` itself, at
//      the point of its own sequence where the event belongs.
//   2. the kit's own death handling: the death sound, a chance of a short slow
//      motion, and the ragdoll (every physics body on the character and its children
//      stops being kinematic).
// Hits after the death change nothing. A game may weigh each hit (`hit_amount`, say by
// where it struck) and react to one that wounds without killing (`hurt_step`).
//
// Content:
//   {"type": "CharacterDamage", "hit_points": 60,
//    "onDie": [{"target": "@Stag", "component": "AnimalController", "method": "OnDeath"}]}

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace engine {

class AudioClip;

class CharacterDamage : public Behaviour {
public:
    float hit_points = 100.0f;
    // Raised by the default death step.
    Event onDie;
    // Played through an audio source on the character, when it has one.
    Ref<AudioClip> hit_sound;
    Ref<AudioClip> death_sound;
    // Chance in [0, 1] that a death slows the game to `slow_motion_scale` for
    // `slow_motion_seconds` of real time. 0 by default: a game that stops time for
    // its menus decides whether it wants this.
    float slow_motion_chance = 0.0f;
    float slow_motion_scale = 0.3f;
    float slow_motion_seconds = 1.0f;
    // Whether the death lets the character's physics bodies fall.
    bool ragdoll = true;

    // Subtracts `amount` (ignored when not a positive number) and runs the death when
    // this hit takes the hit points from above 0 to 0 or below.
    void apply_damage(float amount);
    bool is_dead() const { return m_dead; }

protected:
    // The game's part of the death; see above.
    virtual void death_step();
    // The damage a hit of `amount` (a positive number) really does; the default takes
    // it as it is. A result that is not a positive number does nothing.
    virtual float hit_amount(float amount) { return amount; }
    // After a hit that left the character alive (hit points above 0), after the hit
    // sound; `amount` is what the hit did.
    virtual void hurt_step(float amount) { }
    void raise_on_die();

private:
    void kit_death_handling();
    Routine end_slow_motion(double real_time);

    bool m_dead = false;
};

} // namespace engine
