#pragma once
// A ground animal's patrol: walks its navigation agent from waypoint to waypoint.
//
// Every frame, once the agent is on the navigation mesh, has no path being computed
// and is less than 0.5 m from the end of its path, the patrol sends it to the next
// waypoint (`GotoNextPoint`). An agent with no destination counts as arrived, so the
// patrol starts by itself. The waypoint's position is read at the moment the
// destination is set, so moving waypoints are followed to where they are then.
//
// With `Loop` the route goes round and round; without it the animal is destroyed the
// moment it arrives at the last waypoint. Switching the component off (the animal
// controller does, when a dangerous animal charges) stops the checks; the agent
// keeps its last destination.
//
// Content:
//   {"type": "Petrol", "Loop": true, "points": ["@Route/A", "@Route/B", "@Route/C"]}

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class NavAgent;
class Transform;
} // namespace engine

class Petrol final : public engine::Behaviour {
public:
    // The waypoints in walking order; an empty entry (a waypoint destroyed since)
    // is passed over without a destination.
    std::vector<engine::Ref<engine::Transform>> points;
    // Index of the next waypoint to send the agent to.
    int32_t destPoint = 0;
    // The agent of the same object, taken at the first frame; may be empty.
    engine::Ref<engine::NavAgent> agent;
    bool Loop = false;

    // Rebuilds the route from the direct children of `parent` (in child order) and
    // asks for `GotoNextPoint` 1 s later. `destPoint` is kept. A null parent leaves
    // an empty route.
    void FillPoints(engine::Transform* parent);
    // Sends the agent to the waypoint at `destPoint` and moves the index on; the end
    // of a one-way route destroys the animal.
    void GotoNextPoint();

    // Arrival distance, metres along the path.
    static constexpr float arrive_distance = 0.5f;

    void on_first_frame() override;
    void on_frame() override;
};
