#pragma once
// Riding the vehicle: throttle and steering on a course, side steps on the endless
// road, a kinematic body that follows the ground its wheels find; it alone fills
// `Constants::bikespeed` and `Constants::accel`. Details: docs/game.md ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/wheel_collider.h"

#include <vector>

class BikeDrive final : public engine::Behaviour {
public:
    // The wheels that find the ground; an empty list rides at a fixed height.
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    float top_speed = 16.0f;      // units per second forward
    float reverse_speed = 4.0f;   // units per second backward
    float acceleration = 7.0f;    // units per second squared at full throttle
    float braking = 18.0f;        // units per second squared at full brake
    float coasting = 2.5f;        // units per second squared without throttle
    float turn_rate = 80.0f;      // degrees per second at full steer and speed
    float side_speed = 7.0f;      // units per second across the endless road
    float lane_half_width = 3.5f; // how far from the runner's middle, units
    float gravity = 20.0f;        // units per second squared while falling
    float fall_limit = -6.0f;     // world height below which the ride is over

    // The speed at which steering reaches its full rate, units per second.
    static constexpr float full_steer_speed = 4.0f;
    // Seconds from a crash (or a fall) to the fail menu.
    static constexpr float fall_fail_delay = 0.5f;

    void on_frame() override;

    // Rides the endless road: the parent carries the vehicle forward at `speed`
    // (what the sounds hear); the controls only move it across the road.
    void ride_along(float speed);

    float speed() const { return m_speed; }
    bool fell() const { return m_fell; }

private:
    void drive(float dt, float throttle, float steer);
    void follow_ground(float dt);

    float m_speed = 0.0f;      // signed, units per second along the own forward axis
    float m_fall_speed = 0.0f; // units per second downward while in the air
    bool m_endless = false;
    bool m_fell = false;
};
