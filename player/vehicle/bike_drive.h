#pragma once
// Riding the vehicle: the controls and the motion the course rules (`playercontrol`)
// leave to the vehicle. Nothing else moves it or fills `Constants::bikespeed` and
// `Constants::accel`, which the riding sounds follow.
//
// On a course, "Vertical" (W / S, the arrows, the left half of a touch screen)
// throttles and brakes, then reverses slowly; "Horizontal" (A / D) steers, the more
// the faster the vehicle goes. With no throttle it coasts to a stop. On the endless
// road (`ride_along`) the vehicle sits on the runner that carries it forward and
// "Horizontal" moves it across the road, within `lane_half_width` of the runner.
//
// The vehicle carries a kinematic body: it moves by its transform and follows the
// ground its wheels find (a ramp lifts it, a step drops it). Without ground under
// any wheel it falls; below `fall_limit` it has left the course, and that crashes
// the ride like a hurdle does (`playercontrol`'s crash: slow motion, then the fail
// menu). After a crash (`Constants::hurdle`) the controls are dead and the vehicle
// rolls to a stop. Game time drives everything, so slow motion and a stopped clock
// slow and stop the ride.
//
// Content: {"type": "BikeDrive", "wheels": ["@bike1/FrontWheel#WheelCollider",
//           "@bike1/RearWheel#WheelCollider"], "top_speed": 16}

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
