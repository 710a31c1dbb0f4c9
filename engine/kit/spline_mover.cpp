/*
 * Moves an object along a smooth curve at an even speed by way of a table of sampled points and
 * their running lengths. start reads the waypoints and build fills the table; on_frame then adds
 * to the travelled distance and has sample turn it into a position. When the distance passes the
 * end, reach_end either builds the next round or stops the mover. The distance counts up from 0 in
 * both directions of travel; m_reverse only mirrors it at lookup. m_samples and m_lengths must
 * stay the same size, entry for entry.
 */
#include "engine/kit/spline_mover.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(PathContainer, "PathContainer") { }

ENGINE_ENUM(PathLoop, "PathLoop", {"None", PathLoop::None}, {"Loop", PathLoop::Loop}, {"PingPong", PathLoop::PingPong});

ENGINE_REGISTER(SplineMover, "SplineMover")
{
    r.field("path", &SplineMover::path);
    r.field("speed", &SplineMover::speed);
    r.field("loop", &SplineMover::loop);
    r.field("move_to_path", &SplineMover::move_to_path);
    r.field("started_by_owner", &SplineMover::started_by_owner);
    r.field("start_on_first_frame", &SplineMover::start_on_first_frame);
    r.field("orient_to_path", &SplineMover::orient_to_path);
    r.method("start", &SplineMover::start);
    r.method("stop", &SplineMover::stop);
}

std::vector<glm::vec3> PathContainer::waypoints() const
{
    std::vector<glm::vec3> out;
    out.reserve(transform().child_count());
    for (Transform* c : transform().children())
        out.push_back(c->position());
    return out;
}

size_t PathContainer::waypoint_count() const { return transform().child_count(); }

namespace {
constexpr int samples_per_segment = 16;
// Serves as the distance below which neighbouring points count as one, the shortest tangent worth
// facing along, and the shortest curve that may loop.
constexpr float min_length = 1e-4f;

// A point of the centripetal Catmull-Rom segment from p1 to p2 at t in [0, 1].
glm::vec3 catmull_rom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t)
{
    // Knots are spaced by the square root of the distance between points. The lower limit keeps
    // them apart when points coincide, since their differences are divisors below.
    auto knot = [](float ti, glm::vec3 a, glm::vec3 b) {
        float d = std::sqrt(glm::length(b - a));
        return ti + std::max(d, 1e-4f);
    };
    const float t0 = 0.0f;
    const float t1 = knot(t0, p0, p1);
    const float t2 = knot(t1, p1, p2);
    const float t3 = knot(t2, p2, p3);
    // Only the middle knot interval is walked: t = 0 lands on p1 and t = 1 on p2, while p0 and p3
    // just shape the bend.
    const float u = t1 + (t2 - t1) * t;
    glm::vec3 a1 = (t1 - u) / (t1 - t0) * p0 + (u - t0) / (t1 - t0) * p1;
    glm::vec3 a2 = (t2 - u) / (t2 - t1) * p1 + (u - t1) / (t2 - t1) * p2;
    glm::vec3 a3 = (t3 - u) / (t3 - t2) * p2 + (u - t2) / (t3 - t2) * p3;
    glm::vec3 b1 = (t2 - u) / (t2 - t0) * a1 + (u - t0) / (t2 - t0) * a2;
    glm::vec3 b2 = (t3 - u) / (t3 - t1) * a2 + (u - t1) / (t3 - t1) * a3;
    return (t2 - u) / (t2 - t1) * b1 + (u - t1) / (t2 - t1) * b2;
}
} // namespace

// Replaces the table with one for these points: three distinct points make two segments and 1 + 2
// * 16 = 33 samples. A single point leaves one sample and a length of 0.
void SplineMover::build(std::vector<glm::vec3> points)
{
    // Consecutive duplicates make zero-length segments; drop them.
    points.erase(std::unique(points.begin(), points.end(),
                             [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < min_length; }),
                 points.end());
    m_samples.clear();
    m_lengths.clear();
    if (points.empty())
        return;
    m_samples.push_back(points.front());
    m_lengths.push_back(0.0f);
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // Ends are extended by mirroring, so the curve starts and ends on its points.
        glm::vec3 p1 = points[i], p2 = points[i + 1];
        glm::vec3 p0 = i > 0 ? points[i - 1] : p1 - (p2 - p1);
        glm::vec3 p3 = i + 2 < n ? points[i + 2] : p2 + (p2 - p1);
        for (int s = 1; s <= samples_per_segment; ++s) {
            // The last sample of a segment is the waypoint itself, so rounding can't move the
            // curve off it.
            glm::vec3 p = s == samples_per_segment ? p2 : catmull_rom(p0, p1, p2, p3, float(s) / samples_per_segment);
            // The length has to be added first, while m_samples.back() is still the previous
            // point.
            m_lengths.push_back(m_lengths.back() + glm::length(p - m_samples.back()));
            m_samples.push_back(p);
        }
    }
}

glm::vec3 SplineMover::sample(float d, glm::vec3* tangent) const
{
    // The zero tangent tells on_frame to leave the rotation as it is.
    if (m_samples.size() < 2) {
        if (tangent)
            *tangent = glm::vec3(0.0f);
        return m_samples.empty() ? transform().position() : m_samples.front();
    }
    d = std::clamp(d, 0.0f, m_lengths.back());
    // Finds the first sample beyond d. With lengths 0, 1, 3 and d = 2 that is index 2, and f = (2
    // - 1) / 2 = 0.5. At the full length the search runs off the end, and the clamp brings it back
    // to the last segment.
    size_t i = static_cast<size_t>(std::upper_bound(m_lengths.begin(), m_lengths.end(), d) - m_lengths.begin());
    i = std::clamp<size_t>(i, 1, m_samples.size() - 1);
    const float seg = m_lengths[i] - m_lengths[i - 1];
    const float f = seg > 0.0f ? (d - m_lengths[i - 1]) / seg : 0.0f;
    if (tangent)
        *tangent = m_samples[i] - m_samples[i - 1];
    return glm::mix(m_samples[i - 1], m_samples[i], f);
}

bool SplineMover::start()
{
    // Both failures return before any state changes, so a mover already under way carries on.
    PathContainer* route = path.get();
    if (!route) {
        Log::warning(describe() + ": start without a route");
        return false;
    }
    std::vector<glm::vec3> points = route->waypoints();
    if (points.empty()) {
        Log::warning(describe() + ": route " + route->game_object().path() + " has no waypoints");
        return false;
    }
    // A route below the moving object travels with it: its waypoints are where they
    // were at the start, for every later round as well.
    m_carried_route.clear();
    // Copied before the mover's own position is put in front, so later rounds cover the waypoints
    // alone.
    if (route->transform().is_child_of(transform()))
        m_carried_route = points;
    if (move_to_path)
        points.insert(points.begin(), transform().position());
    else
        transform().set_position(points.front());
    build(std::move(points));
    m_distance = 0.0f;
    m_reverse = false;
    m_moving = true;
    // Sent once all state is set, so a receiver finds the mover running and may stop it.
    game_object().send_message("startFromPoint");
    return true;
}

void SplineMover::stop() { m_moving = false; }

void SplineMover::on_first_frame()
{
    // A mover that was already started is not sent back to the beginning.
    if (start_on_first_frame && !m_moving)
        start();
}

void SplineMover::on_frame()
{
    if (!m_moving)
        return;
    // A negative speed holds the object still; it does not run the route backwards.
    m_distance += std::max(0.0f, speed) * Engine::current().time().delta();
    // This call may swap the curve, the distance and the direction, so the lookup below must come
    // after it.
    if (m_distance >= curve_length())
        reach_end();
    if (!m_moving && m_samples.empty())
        return;
    glm::vec3 tangent;
    // On a curve of 10 m travelled backwards, a distance of 3 means the point 7 m from its start.
    const float along = m_reverse ? curve_length() - m_distance : m_distance;
    transform().set_position(sample(along, &tangent));
    if (orient_to_path && glm::length(tangent) > min_length) {
        if (m_reverse)
            tangent = -tangent;
        transform().look_at(transform().position() + tangent);
    }
}

void SplineMover::reach_end()
{
    const float overflow = m_distance - curve_length();
    PathContainer* route = path.get();
    if (loop != PathLoop::None && route) {
        std::vector<glm::vec3> points = m_carried_route.empty() ? route->waypoints() : m_carried_route;
        if (loop == PathLoop::Loop && !points.empty()) {
            // From the last waypoint round to the first and along the route again.
            points.insert(points.begin(), m_reverse ? points.front() : points.back());
            m_reverse = false;
        } else {
            m_reverse = !m_reverse;
        }
        build(std::move(points));
        // A length of 0 would make the fmod below NaN and end a round on every frame.
        if (curve_length() < min_length) {
            Log::warning(describe() + ": route " + route->game_object().path() + " is too short to loop");
            m_moving = false;
            return;
        }
        // The surplus carries into the new round, so speed stays even across the join: 10.3 m on a
        // curve of 10 m goes on at 0.3 m if the new one is longer than that.
        m_distance = std::fmod(std::max(0.0f, overflow), curve_length());
        return;
    }
    m_distance = curve_length();
    m_moving = false;
    transform().set_position(sample(m_reverse ? 0.0f : m_distance, nullptr));
    if (started_by_owner) {
        game_object().send_message("stopOnPoint");
        // m_moving was cleared before the message, so finding it set here means a receiver started
        // the mover again, and its route must be kept.
        if (!m_moving)
            path = nullptr;
    } else {
        Engine::current().destroy(game_object(), destroy_delay);
    }
}

} // namespace engine
