/*
 * Works out a round's curve under constant acceleration and flies live rounds along it. The
 * ballistic queries build on one another: the aim search calls the distance query, which starts
 * from the launch velocity. A live round instead advances one physics step at a time from the
 * `velocity` it was given, which must be set before its first step. Every flight ends in `land`,
 * which passes the shot on and destroys the object.
 */
#include "engine/kit/projectile.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

ENGINE_REGISTER(Projectile, "Projectile") { }

// ---------------------------------------------------------------------------
// Ballistics

glm::vec3 Ballistics::launch_velocity(glm::vec3 aim) const
{
    if (instant())
        return aim;
    glm::vec3 v = aim * muzzle_speed;
    const float g = glm::length(gravity);
    if (zero_distance > 0.0f && g > 0.0f) {
        // The flat-fire elevation that lands a round at the zero distance, turned about
        // the horizontal axis across the aim (none for a shot straight up or down).
        const glm::vec3 up = -gravity / g;
        const glm::vec3 across = glm::cross(aim, up);
        // Level range is v^2 * sin(2 * tilt) / g, so sin(2 * tilt) = s. At 100 m/s zeroed at 200
        // m, s = 0.196 and the tilt is about 0.099 rad. From s = 1 up no tilt reaches the zero,
        // and the round leaves untilted.
        const float s = g * zero_distance / (muzzle_speed * muzzle_speed);
        if (glm::length(across) > 1e-4f && s < 1.0f) {
            const float tilt = 0.5f * std::asin(s);
            v = glm::angleAxis(tilt, glm::normalize(across)) * v;
        }
    }
    return v;
}

Ballistics::Point Ballistics::at_distance(glm::vec3 start, glm::vec3 aim, float distance) const
{
    Point p;
    if (instant()) {
        p.position = start + aim * distance;
        p.reached = true;
        return p;
    }
    const glm::vec3 v0 = launch_velocity(aim);
    const glm::vec3 a = acceleration();
    // Solve dot(v0, aim) t + 0.5 dot(a, aim) t^2 = distance for the first t > 0.
    const float b = glm::dot(v0, aim), c = 0.5f * glm::dot(a, aim);
    float t = -1.0f;
    // Without acceleration along the aim the quadratic would divide by almost zero, so the linear
    // equation is solved.
    if (std::fabs(c) < 1e-6f) {
        if (b > 0.0f)
            t = distance / b;
    } else {
        const float disc = b * b + 4.0f * c * distance;
        if (disc >= 0.0f) {
            const float root = std::sqrt(disc);
            const float t1 = (-b + root) / (2.0f * c), t2 = (-b - root) / (2.0f * c);
            const float lo = std::min(t1, t2), hi = std::max(t1, t2);
            // The smaller positive root is the first crossing: b = 100, c = -5 and distance 480
            // give 8 s and 12 s, and 8 is taken.
            t = lo > 0.0f ? lo : hi;
        }
    }
    // Written as a negation so that NaN fails too.
    if (!(t > 0.0f) || !std::isfinite(t))
        return p;
    p.time = t;
    p.position = start + v0 * t + 0.5f * a * t * t;
    p.reached = true;
    return p;
}

glm::vec3 Ballistics::aim_for(glm::vec3 start, glm::vec3 target, glm::vec3 target_velocity) const
{
    const glm::vec3 to = target - start;
    const float d0 = glm::length(to);
    if (d0 < 1e-4f)
        return glm::vec3(0.0f, 0.0f, 1.0f);
    if (instant())
        return to / d0;
    glm::vec3 aim_point = target;
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 aim = glm::normalize(aim_point - start);
        // How far along this aim the target lies, and where it is when the round is.
        const Point first = at_distance(start, aim, glm::dot(target - start, aim));
        // An unreachable distance ends the search with the best aim point so far.
        if (!first.reached)
            break;
        const glm::vec3 moved = target + target_velocity * first.time;
        const Point p = at_distance(start, aim, glm::dot(moved - start, aim));
        if (!p.reached)
            break;
        // A round passing 2 m under the target raises the aim point by 2 m for the next pass.
        aim_point += moved - p.position;
    }
    return glm::normalize(aim_point - start);
}

// ---------------------------------------------------------------------------
// Projectile

void Projectile::on_physics_step()
{
    if (m_landed)
        return;
    const float dt = Time::fixed_delta();
    const glm::vec3 a = ballistics.acceleration();
    const glm::vec3 from = transform().position();
    // Uses the velocity from before this step's update, which makes the step exact for constant
    // acceleration.
    glm::vec3 to = from + velocity * dt + 0.5f * a * dt * dt;
    velocity += a * dt;
    glm::vec3 step = to - from;
    float length = glm::length(step);
    // Decided before the range cut below shortens `length`.
    const bool last = m_travelled + length >= max_distance || shot.time_of_flight + dt >= max_seconds;
    if (m_travelled + length > max_distance && length > 0.0f) {
        // Only as far as the range.
        const float keep = std::max(max_distance - m_travelled, 0.0f);
        to = from + step * (keep / length);
        step = to - from;
        length = keep;
    }
    RaycastHit hit;
    if (length > 0.0f && Physics::raycast(from, step, length, hit, hit_layers) && hit.collider) {
        // A hit 4 m into a 16 m step adds a quarter of the step's time.
        const float fraction = hit.distance / length;
        shot.time_of_flight += dt * fraction;
        shot.path.push_back(hit.point);
        transform().set_position(hit.point);
        land(&hit);
        return;
    }
    shot.time_of_flight += dt;
    m_travelled += length;
    shot.path.push_back(to);
    transform().set_position(to);
    if (last)
        land(nullptr);
}

void Projectile::land(const RaycastHit* hit)
{
    // Makes any later physics step return at once.
    m_landed = true;
    // Read from the transform, so the caller moves the object to its end point first.
    shot.point = transform().position();
    shot.distance = glm::distance(shot.start, shot.point);
    shot.hit = hit != nullptr;
    if (Gun* g = gun.get())
        g->land(std::move(shot), hit);
    else if (hit)
        Gun::deliver(shot, *hit, damage_message, damage);
    destroy(game_object());
}

} // namespace engine
