#pragma once
// A navigation agent: walks its object over the scene's navigation mesh to a
// destination, around other agents. The navigation service moves every running
// agent once per frame by the frame's game time (so agents freeze while the time
// scale is 0), before the frame's `on_frame` hooks, and writes the position (and,
// with `update_rotation`, the heading) to the transform. Moving the transform from
// game code puts the agent at the new place.
//
// The service puts the agent's object on the ground the mesh was built from (the
// walkable geometry, not the mesh's voxels, which lie up to a cell above it), raised
// by `base_offset`.
//
// An agent stands on the mesh when a mesh exists and its position is within a
// metre or two of it; an agent off the mesh does not move and takes no
// destination. An agent with no destination counts as arrived: its remaining
// distance is 0.
//
// Out of the main camera's sight (beyond 45 m, and beyond 60 m of its view or what
// its zoom makes of them), agents steer round each other with a coarser search and
// move every fourth frame by the time of the four; behind the camera, nearer than
// that, they steer as coarsely but move every frame; standing agents do not steer
// at all (docs/runtime.md, "Work scaled down where a player cannot tell").

#include "engine/core/component.h"

#include <glm/glm.hpp>

namespace engine {

class NavigationService;

class NavAgent final : public Component {
public:
    // Content fields; changes take effect at the next movement step.
    // Top speed, metres per second.
    float speed = 3.5f;
    // How fast the agent gains or loses speed, metres per second squared.
    float acceleration = 8.0f;
    // How fast the heading turns toward the direction of travel, degrees per second.
    float angular_speed = 120.0f;
    // The agent stops this far (metres, along the path) short of its destination.
    float stopping_distance = 0.0f;
    // Whether the agent slows down as it nears its destination; switched off, it
    // arrives at full speed (patrols that go on to the next point).
    bool auto_braking = true;
    // Size used to keep agents apart, metres.
    float radius = 0.5f;
    float height = 2.0f;
    // Whether the agent turns its object to face where it walks.
    bool update_rotation = true;
    // How far above the ground the object's origin stands, metres (a template whose
    // origin is the middle of its body, not its feet).
    float base_offset = 0.0f;

    // Sends the agent to the point of the mesh nearest `target` (world metres).
    // False, and nothing changes, when the agent is not on the mesh or the mesh has
    // no point near the target.
    bool set_destination(glm::vec3 target);
    // The destination asked for (as snapped onto the mesh); the agent's own
    // position when it has none.
    glm::vec3 destination() const;
    bool has_destination() const { return m_has_destination; }
    // Forgets the destination: the agent slows to a stop and counts as arrived.
    void reset_path();

    // Metres left along the path to the destination (straight-line distance while
    // the path is being computed); 0 without a destination.
    float remaining_distance() const;
    // Whether a path asked for by `set_destination` is still being computed.
    bool path_pending() const;
    // Whether the agent is placed on the navigation mesh (and running).
    bool is_on_nav_mesh() const;
    // Current velocity, metres per second (zero off the mesh).
    glm::vec3 velocity() const;

    // Puts the agent at `position` (snapped onto the mesh); false when the mesh has
    // no point there, and the agent is then off the mesh.
    bool warp(glm::vec3 position);

    void on_enable() override;
    void on_disable() override;

private:
    friend class NavigationService;

    // What the patrols ask every frame and the service's passes read, first and
    // together (a herd's agents are each a cache miss away).
    int m_crowd_index = -1; // index in the service's crowd; -1 off the mesh
    // The remaining distance as last read from the crowd (see m_route_known).
    mutable float m_route_remaining = 0.0f;
    // The service whose list holds the agent (asked several times a frame by the
    // patrols: no lookup by type each time); null exactly when m_list_index is -1.
    NavigationService* m_service = nullptr;
    bool m_has_destination = false;
    // The remaining distance and whether a path is being computed, as last read from
    // the crowd; forgotten whenever the crowd moves the agent or its destination
    // changes. A patrol asks every frame, and an agent on the low rate moves on one
    // frame in four: the other three answer from here.
    mutable bool m_route_known = false;
    mutable bool m_route_pending = false;
    // Moved every fourth frame, by the time of four (far from the camera); settled
    // on the agent's own frame of the four (see NavigationService::update).
    bool m_low_rate = false;
    // Switched off in the crowd until the next update that moves it (not moved,
    // not steered round); see NavigationService::move_crowd.
    bool m_parked = false;
    // Whether the crowd moved the agent this frame, and by how much game time.
    bool m_moved = false;
    float m_moved_seconds = 0.0f;
    int m_list_index = -1; // index in the service's agent list
    glm::vec3 m_destination{0.0f};
    glm::vec3 m_written_position{0.0f}; // where the service last put the transform
    glm::vec3 m_mesh_position{0.0f};    // the crowd's position it was put at
    float m_mesh_offset = 0.0f;         // and the base offset then
    // Parameters last given to the crowd.
    float m_applied[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
};

} // namespace engine
