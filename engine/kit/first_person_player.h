#pragma once
// The first-person player: hit points, damage and death, health regeneration,
// movement and looking with the touch-input kit's axes, and the pause input.
//
// Damage: `apply_damage(amount, attacker, melee)` subtracts the amount. When a hit
// takes the hit points from 1 or more to below 1, the death routine runs, once for
// that fall (a hit that arrives while they are already below 1 does not run it
// again). The death routine is `death_routine()`, a virtual the game overrides in a
// derived component; the kit's own death effects are `play_death_effects()`, which
// the default routine runs and an override calls where it wants them. `onDeath` is
// raised just before the routine starts, for listeners in content or code.
//
// Regeneration: while alive, once `regeneration_delay` seconds of game time have
// passed since the last hit, the hit points grow by `regeneration_rate` per second
// up to `max_hit_points`. Hit points added directly (`add_hit_points`) have no cap.
//
// Movement: "Horizontal" / "Vertical" move the object along its own right and
// forward axes (kept level) at `walk_speed`; "Mouse X" turns it about the world up
// axis and "Mouse Y" tilts `view` (the camera's transform; the first camera among
// the children when unset) within +-`max_pitch`, both by `look_sensitivity` degrees
// per axis unit. Movement stops while the player is dead. The player moves on the
// level of its object; a physics body with gravity keeps it on the ground, or, with
// `keep_on_ground`, each step puts its feet on the ground under it: the highest
// surface from `step_height` above its feet to `max_drop` below them (over rolling
// terrain, up low steps). With nothing there it keeps its level.
//
// Footsteps: every `stride` metres walked, the next of `footstep_sounds` (in turn)
// plays through the player's AudioSource, when it has one.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

#include <string>
#include <vector>

namespace engine {

class AudioClip;
class Transform;

class FirstPersonPlayer : public Behaviour {
public:
    FirstPersonPlayer();

    float hit_points = 100.0f;
    float max_hit_points = 100.0f;
    float regeneration_rate = 2.0f;  // hit points per second
    float regeneration_delay = 5.0f; // seconds after the last hit
    float walk_speed = 4.0f;         // metres per second
    float look_sensitivity = 2.0f;   // degrees per axis unit
    float max_pitch = 80.0f;         // degrees
    bool can_move = true;
    // Whether walking follows the ground under the player (see above), and how far up
    // and down it looks for it, metres.
    bool keep_on_ground = false;
    float step_height = 0.6f;
    float max_drop = 4.0f;
    Ref<Transform> view;
    // The touch-input button that asks for the pause menu.
    std::string pause_button = "Pause";
    Ref<AudioClip> hurt_sound;
    Ref<AudioClip> death_sound;
    // May be empty (no steps are heard); empty entries are skipped.
    std::vector<Ref<AudioClip>> footstep_sounds;
    float stride = 1.6f; // metres between footsteps
    // Raised when the hit points fall below 1, before the death routine starts.
    Event onDeath;

    // `attacker` may be null; `melee` tells a bite or blow from a shot.
    void apply_damage(float amount, Transform* attacker, bool melee);
    // Adds without any cap (negative values subtract, without running the death).
    void add_hit_points(float amount) { hit_points += amount; }
    bool is_dead() const { return hit_points < 1.0f; }
    // How many times the death routine has been started.
    int deaths() const { return m_deaths; }
    // Whether the kit's pause input went down in this frame.
    bool pause_pressed() const;
    // The transform that was hit last and when (game time); null before any hit.
    Transform* last_attacker() const { return m_last_attacker.get(); }

    // The kit's every-frame work (regeneration, movement, looking). A game's derived
    // player adds its own in `on_player_first_frame` / `on_player_frame`, which run
    // after the kit's.
    void on_first_frame() final;
    void on_frame() final;

    // Every player that exists (on active objects or not), in creation order.
    static const std::vector<FirstPersonPlayer*>& all();

protected:
    virtual void on_player_first_frame() { }
    virtual void on_player_frame() { }

    // Runs once for each fall below 1 hit point. The default plays the kit's death
    // effects and ends.
    virtual Routine death_routine();
    // The kit's death effects: the death sound, and the player stops moving.
    void play_death_effects();

private:
    void regenerate(float dt);
    void move_and_look(float dt);
    void stand_on_ground();
    void step_sound(float metres);

    Ref<Transform> m_last_attacker;
    double m_last_hit_time = -1e9;
    float m_pitch = 0.0f;
    int m_deaths = 0;
    float m_walked = 0.0f; // metres since the last footstep
    size_t m_next_step = 0;
};

} // namespace engine
