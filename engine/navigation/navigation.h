#pragma once
// The navigation service: the current scene's navigation mesh and its agents
// (Recast/Detour with DetourCrowd).
//
// The mesh is built when a scene has loaded, from the scene's walkable geometry:
// every enabled terrain collider (unless it is not `navigable`) and every enabled
// solid collider marked `walkable`, on active and inactive objects alike (a level
// variant switched on after the load has its ground ready). `build()` rebuilds it
// on demand (tests, content that adds ground later).
// Agents are placed on the new mesh at once; those with a destination set out
// again.
//
// Settings (ServiceConfig values): "navigation.cell_size", "navigation.agent_radius",
// "navigation.agent_height", "navigation.max_climb", "navigation.max_slope" (see
// NavMeshSettings).

#include "engine/core/service.h"
#include "engine/navigation/nav_mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class dtCrowd;
class dtNavMeshQuery;
struct dtCrowdAgent;

namespace engine {

class Engine;
class NavAgent;

class NavigationService final : public Service {
public:
    NavigationService(Engine& engine, NavMeshSettings settings);
    ~NavigationService() override;

    // The current engine's service; null when none is running.
    static NavigationService* current();

    // Builds the mesh from the scene's walkable colliders now. False (and no
    // mesh; agents are off it) when there is nothing to walk on; the reason is logged.
    bool build();
    // Builds from explicit world-space triangles instead (tools, benchmarks).
    bool build_from(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices);
    bool has_mesh() const { return !m_mesh.empty(); }
    const NavMesh& mesh() const { return m_mesh; }
    const NavMeshSettings& settings() const { return m_settings; }

    // The nearest point of the mesh within `max_distance` metres of `point`, on the
    // ground the mesh was built from.
    bool sample_position(glm::vec3 point, float max_distance, glm::vec3& out) const;

    size_t agent_count() const { return m_agents.size(); }

    // Moves every agent by `seconds` of game time (the service does this itself at
    // the start of every frame).
    void update(float seconds);

    // Service hooks.
    void frame_start() override;
    void scene_unloading() override;
    void scene_loaded() override;

    // NavAgent plumbing.
    void add_agent(NavAgent& agent);
    void remove_agent(NavAgent& agent);
    bool request(NavAgent& agent, glm::vec3 target);
    void reset(NavAgent& agent);
    bool place(NavAgent& agent, glm::vec3 position);
    float remaining_distance(const NavAgent& agent) const;
    bool path_pending(const NavAgent& agent) const;
    glm::vec3 velocity(const NavAgent& agent) const;

private:
    struct CrowdDeleter {
        void operator()(dtCrowd* crowd) const;
    };
    // A new, empty crowd for at least `wanted` agents (every agent off it); false,
    // and no crowd, when it cannot be had.
    bool make_crowd(int wanted);
    // A crowd for a new mesh, with every agent placed on it.
    void make_crowd_for_mesh(int wanted);
    // A larger crowd in place of the full one, with its agents where they were.
    bool grow_crowd();
    // Adds the agent to the crowd at `snapped`, a point of the mesh (its transform
    // is left as it is).
    bool join_crowd(NavAgent& agent, glm::vec3 snapped);
    void apply_params(NavAgent& agent, bool force);
    void leave_crowd(NavAgent& agent);
    // Every agent off the crowd (a new or no crowd).
    void forget_crowd();
    // Switches every parked agent on again in the crowd (see move_crowd).
    void unpark_all();
    // How much of the crowd's steering the agent gets this frame: full in sight and
    // in front of the main camera (or close to it), coarse out of sight or behind
    // it, and none for a standing agent (only keeping apart).
    float detail_of(const NavAgent& agent) const;
    // Whether the agent stands beyond the main camera's near circle and out of its
    // view (with the margin that keeps a border agent where it is); false with no
    // camera.
    bool out_of_sight(const NavAgent& agent, glm::vec3 position, bool with_margin) const;
    // Whether a point lies outside the main camera's view and beyond its close circle
    // (with the margins that keep a fully steering agent so); false with no camera.
    bool behind(glm::vec3 position, bool with_margin) const;
    // Runs the crowd over the agents `pick` chooses, by `seconds`; the others stay
    // where they are. False when none was chosen.
    template <class Pick>
    bool move_crowd(Pick pick, float seconds);
    // Reads the agent's remaining distance and pending path from the crowd into
    // the agent (kept until the crowd moves it or its destination changes).
    void read_route(const NavAgent& agent) const;
    float crowd_remaining(const NavAgent& agent, const dtCrowdAgent* crowd_agent) const;
    // Writes what the crowd did with a walking agent this frame to its object (and
    // lets an agent without braking keep its speed up to the end of its path).
    void write_back(NavAgent& agent, dtCrowdAgent& crowd_agent, dtNavMeshQuery* query);
    // A point of the mesh moved down onto the geometry it was built from.
    glm::vec3 on_ground(glm::vec3 mesh_point) const;
    // Where an agent's object stands for a point of the mesh.
    glm::vec3 stand(const NavAgent& agent, glm::vec3 mesh_point) const;

    Engine& m_engine;
    NavMeshSettings m_settings;
    NavMesh m_mesh;
    std::unique_ptr<dtCrowd, CrowdDeleter> m_crowd;
    int m_capacity = 0;
    int m_in_crowd = 0;
    int m_parked = 0; // agents switched off in the crowd between its updates
    std::vector<NavAgent*> m_agents;
    // The main camera this frame, for the agents' detail.
    bool m_viewer = false;
    glm::vec3 m_viewer_position{0.0f};
    glm::vec3 m_viewer_forward{0.0f, 0.0f, 1.0f};
    // How far into the view agents are in sight, for the camera's zoom.
    float m_view_distance = 60.0f;
    // Frames moved so far, and the game time of the last four (the time a low-rate
    // agent is moved by on its frame).
    uint32_t m_frame = 0;
    float m_recent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
