#pragma once
// Rounds in flight.
//
// `Ballistics` is the flight of a round without collisions: it leaves at the gun's
// muzzle speed, falls under gravity and is pushed by the wind. The push is the air's
// velocity times `wind_drift` (per second), a steady sideways acceleration: a round
// drifts 0.5 * wind_drift * wind * t^2 metres downwind after t seconds. A sight is
// zeroed at `zero_distance`: the round leaves tilted up just enough to cross the
// line of sight again there in calm air, so nearer it flies a little high and
// farther it falls below; beyond the zero a long shot needs holding over and into
// the wind.
//
// `Projectile` is one round: a short-lived object made by a gun with a muzzle speed
// (engine/kit/gun.h). Every physics step it moves along its curve and casts a ray
// over the segment it covered, so it cannot pass through a thin collider between two
// steps however fast it flies. The first collider on the ray is where it lands; it
// also ends once it has covered the gun's range or flown `max_seconds`. The landing
// is handed back to the gun that fired it (which delivers the damage and records
// the shot), or delivered by the round itself when that gun has gone.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/kit/gun.h"

#include <glm/vec3.hpp>

namespace engine {

struct Ballistics {
    // Metres per second at the muzzle; 0 or less: the shot is instant (a ray).
    float muzzle_speed = 0.0f;
    // Metres; 0 or less: the round leaves along the line of sight.
    float zero_distance = 0.0f;
    // Per second: how strongly the wind moves the round.
    float wind_drift = 0.0f;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // The air's velocity, metres per second.
    glm::vec3 wind{0.0f};

    bool instant() const { return !(muzzle_speed > 0.0f); }
    // Gravity and the wind's push, metres per second squared.
    glm::vec3 acceleration() const { return gravity + wind * wind_drift; }
    // The velocity at the muzzle for a round aimed along `aim` (unit length).
    glm::vec3 launch_velocity(glm::vec3 aim) const;

    struct Point {
        glm::vec3 position{0.0f};
        float time = 0.0f; // seconds after the shot
        bool reached = false; // false: the round never gets that far along the aim
    };
    // Where a round aimed from `start` along `aim` (unit length) is once it has gone
    // `distance` metres along the aim, and when.
    Point at_distance(glm::vec3 start, glm::vec3 aim, float distance) const;
    // The aim (unit length) that brings a round from `start` onto `target`, found by
    // correcting the aim point for the miss a few times; `target_velocity` leads a
    // moving target. The straight line when the shot is instant.
    glm::vec3 aim_for(glm::vec3 start, glm::vec3 target, glm::vec3 target_velocity = glm::vec3(0.0f)) const;
};

class Projectile final : public Behaviour {
public:
    // Set by the gun when it makes the round.
    Ballistics ballistics;
    glm::vec3 velocity{0.0f};
    float max_distance = 1000.0f; // metres along the flight
    float max_seconds = 4.0f;
    uint32_t hit_layers = all_layers;
    std::string damage_message = "ApplyDamage";
    float damage = 0.0f;
    // The gun that fired it; may be gone by the time the round lands.
    Ref<Gun> gun;
    // The shot as far as it has flown: its `start`, `direction`, `weapon` and, as it
    // flies, its `path` and `time_of_flight`.
    Gun::Shot shot;

    bool landed() const { return m_landed; }

    void on_physics_step() override;

private:
    void land(const RaycastHit* hit);
    float m_travelled = 0.0f;
    bool m_landed = false;
};

} // namespace engine
