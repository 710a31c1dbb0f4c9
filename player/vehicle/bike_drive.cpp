/*
 * Moves the vehicle by writing its transform directly. Each frame reads the controls, then either
 * shifts the vehicle sideways (endless road) or runs drive() for speed, heading and position,
 * publishes speed and throttle through Constants, and lets follow_ground() set the height last.
 * Constants::hurdle is the crash flag shared with vehicle::CourseRules: while it is set the
 * controls are ignored and the speed brakes to 0.
 */
#include "player/vehicle/bike_drive.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/kit/touch_input.h"
#include "player/vehicle/playercontrol.h"
#include "state/constants.h"

#include <algorithm>
#include <cmath>
#include <optional>

ENGINE_REGISTER(BikeDrive, "BikeDrive")
{
    r.field("wheels", &BikeDrive::wheels);
    r.field("top_speed", &BikeDrive::top_speed);
    r.field("reverse_speed", &BikeDrive::reverse_speed);
    r.field("acceleration", &BikeDrive::acceleration);
    r.field("braking", &BikeDrive::braking);
    r.field("coasting", &BikeDrive::coasting);
    r.field("turn_rate", &BikeDrive::turn_rate);
    r.field("side_speed", &BikeDrive::side_speed);
    r.field("lane_half_width", &BikeDrive::lane_half_width);
    r.field("gravity", &BikeDrive::gravity);
    r.field("fall_limit", &BikeDrive::fall_limit);
}

namespace {

// Moves `value` towards 0 by `amount` without passing it.
float towards_zero(float value, float amount)
{
    // The clamp at 0 keeps braking from reversing the direction: 0.2 reduced by 0.36 gives 0, not
    // -0.16.
    return value > 0.0f ? std::max(0.0f, value - amount) : std::min(0.0f, value + amount);
}

} // namespace

void BikeDrive::ride_along(float speed)
{
    m_endless = true;
    m_speed = speed;
}

void BikeDrive::on_frame()
{
    const float dt = engine::Time::delta();
    // While game time is stopped nothing is updated, so bikespeed and accel keep their last
    // values.
    if (dt <= 0.0f)
        return;
    const bool crashed = Constants::hurdle;
    const float throttle = crashed ? 0.0f : std::clamp(engine::TouchInput::axis("Vertical"), -1.0f, 1.0f);
    const float steer = crashed ? 0.0f : std::clamp(engine::TouchInput::axis("Horizontal"), -1.0f, 1.0f);

    if (m_endless) {
        auto& t = transform();
        glm::vec3 local = t.local_position();
        // Local x is measured from the parent, so the limits move along with it.
        local.x = std::clamp(local.x + steer * side_speed * dt, -lane_half_width, lane_half_width);
        t.set_local_position(local);
        if (crashed)
            m_speed = towards_zero(m_speed, braking * dt);
        // The endless road has no throttle, so riding counts as accelerating until a crash.
        Constants::accel = !crashed;
    } else {
        drive(dt, throttle, steer);
        Constants::accel = throttle > 0.0f;
    }
    Constants::bikespeed = std::abs(m_speed);
    // Runs after the sideways or forward move, so the wheels are lifted at the new position.
    follow_ground(dt);
}

// Throttle against the current motion brakes, and only from 0 does it accelerate the other way.
// With full reverse at speed 0.2 and dt 0.02, braking takes off up to 0.36 and stops at 0; the
// next frame gives -0.14.
void BikeDrive::drive(float dt, float throttle, float steer)
{
    if (throttle > 0.0f) {
        m_speed = m_speed < 0.0f ? towards_zero(m_speed, braking * throttle * dt)
                                 : std::min(top_speed, m_speed + acceleration * throttle * dt);
    } else if (throttle < 0.0f) {
        m_speed = m_speed > 0.0f ? towards_zero(m_speed, braking * -throttle * dt)
                                 : std::max(-reverse_speed, m_speed - acceleration * -throttle * dt);
    } else {
        m_speed = towards_zero(m_speed, (Constants::hurdle ? braking : coasting) * dt);
    }
    auto& t = transform();
    // Steering bites with speed, and turns the other way when reversing.
    const float bite = std::clamp(m_speed / full_steer_speed, -1.0f, 1.0f);
    // At speed 2 the bite is 2 / 4 = 0.5, so full steer turns 40 degrees per second; at rest it is
    // 0 and the vehicle cannot turn on the spot.
    if (steer != 0.0f && bite != 0.0f)
        t.rotate_around_axis({0.0f, 1.0f, 0.0f}, steer * turn_rate * bite * dt, engine::Space::World);
    // The heading is flattened and normalised so that pitch neither slows the ride nor changes the
    // height, which follow_ground() sets. The length test avoids normalising a zero vector when
    // the nose points straight up or down.
    glm::vec3 ahead = t.forward();
    ahead.y = 0.0f;
    if (glm::length(ahead) > 1e-4f)
        t.set_position(t.position() + glm::normalize(ahead) * m_speed * dt);
}

void BikeDrive::follow_ground(float dt)
{
    if (wheels.empty() || m_fell)
        return;
    // The highest ground under any wheel: the lift that puts that wheel on it.
    std::optional<float> lift;
    for (const auto& ref : wheels) {
        engine::WheelCollider* wheel = ref.get();
        engine::WheelHit hit;
        if (!wheel || !wheel->get_ground_hit(hit))
            continue;
        const float centre = (wheel->transform().local_to_world() * glm::vec4(wheel->center, 1.0f)).y;
        // The height the wheel's centre needs to rest on the hit point. With ground at 0, radius
        // 0.3, scale 1 and the centre at 0.5, the lift is -0.2: the vehicle is lowered as well as
        // raised.
        const float wanted = hit.point.y + std::abs(wheel->radius) * wheel->transform().lossy_scale().y;
        lift = lift ? std::max(*lift, wanted - centre) : wanted - centre;
    }
    auto& t = transform();
    if (lift) {
        // Contact clears the fall speed, so the next fall starts from rest.
        m_fall_speed = 0.0f;
        t.set_position(t.position() + glm::vec3{0.0f, *lift, 0.0f});
        return;
    }
    m_fall_speed += gravity * dt;
    t.set_position(t.position() - glm::vec3{0.0f, m_fall_speed * dt, 0.0f});
    if (t.position().y < fall_limit) {
        // Latched, so the crash is started once; from here on the height is no longer changed.
        m_fell = true;
        if (auto* rules = game_object().get_component<vehicle::CourseRules>())
            rules->crash(fall_fail_delay);
        else
            Constants::hurdle = true;
    }
}
