#pragma once
// Waypoint routes and the mover that follows them.
//
// A `PathContainer` is an object whose direct children, in child order, are the
// waypoints of a route. The `SplineMover` moves its object along a smooth curve
// through those waypoints (a centripetal Catmull-Rom spline) at `speed` metres per
// second of game time, turning it to face along the curve.
//
// Starting (`start()`, or by itself on its first frame with `start_on_first_frame`):
// the waypoint positions are read at that moment (and again at each end of a Loop
// or PingPong round, unless the route is below the mover's own object, which
// carries it along: then the positions of the start are kept); with `move_to_path` the mover
// first travels from where it is to the first waypoint, otherwise it jumps there.
// Each start sends the message "startFromPoint" to the mover's object.
//
// At the end of the route:
//   - Loop: it carries on from the first waypoint (through the segment that closes
//     the route);
//   - PingPong: it travels the route backwards, then forwards again, and so on;
//   - None: it stops. If `started_by_owner` is set, the object gets the message
//     "stopOnPoint" and the mover forgets its route (`path` becomes empty, unless
//     the call-back started the mover again); if not, the mover's object is
//     destroyed 2 s later.
// `stop()` halts the mover where it is and keeps its route.

#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class PathContainer final : public Component {
public:
    // World positions of the waypoints, in child order.
    std::vector<glm::vec3> waypoints() const;
    size_t waypoint_count() const;
};

enum class PathLoop { None, Loop, PingPong };

class SplineMover final : public Behaviour {
public:
    Ref<PathContainer> path;
    float speed = 5.0f;
    PathLoop loop = PathLoop::None;
    bool move_to_path = false;
    bool started_by_owner = false;
    bool start_on_first_frame = false;
    bool orient_to_path = true;

    // Starts along `path`. False (with a warning) without a route or waypoints.
    bool start();
    void stop();
    bool is_moving() const { return m_moving; }
    // Metres travelled along the current curve, and its length.
    float distance() const { return m_distance; }
    float curve_length() const { return m_lengths.empty() ? 0.0f : m_lengths.back(); }

    void on_first_frame() override;
    void on_frame() override;

    // Seconds between the end of a route that the owner did not start and the
    // destruction of the mover's object.
    static constexpr float destroy_delay = 2.0f;

private:
    void build(std::vector<glm::vec3> points);
    glm::vec3 sample(float distance, glm::vec3* tangent) const;
    void reach_end();

    bool m_moving = false;
    bool m_reverse = false;
    float m_distance = 0.0f;
    std::vector<glm::vec3> m_samples; // points along the curve
    std::vector<float> m_lengths;     // distance along the curve at each sample
    // The waypoints read at the start when the route is a descendant of the mover's
    // object (it moves with it); empty for a route elsewhere, which is read again at
    // each end of a looping or ping-pong round.
    std::vector<glm::vec3> m_carried_route;
};

} // namespace engine
