#pragma once
// A navigation mesh built with Recast from world-space triangles, and the Detour
// mesh and query that agents walk on. Built in square tiles so that large terrain
// stays within Detour's limits per tile.

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// How the mesh is built; lengths in metres, angles in degrees.
struct NavMeshSettings {
    // Size of a voxel across and its height: smaller is finer and slower to build.
    // Ground wider than about 300 m x 300 m is built with larger voxels, so that a
    // build stays within a million of them (a fraction of a second).
    float cell_size = 0.3f;
    float cell_height = 0.2f;
    // The agents the mesh is made for: it keeps `agent_radius` away from edges,
    // needs `agent_height` of head room, steps over `max_climb` and walks up slopes
    // up to `max_slope`.
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float max_climb = 0.9f;
    float max_slope = 45.0f;
    // Cells along each side of a tile.
    int tile_cells = 128;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds from triangles (three indices into `vertices` each; counter-clockwise
    // seen from the walkable side). Replaces what was built before. False, with
    // `error` set, when nothing walkable comes out or the input is unusable.
    bool build(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices, const NavMeshSettings& settings,
               std::string& error);

    void clear();
    bool empty() const { return m_polygons == 0; }
    size_t polygon_count() const { return m_polygons; }

    // The nearest point of the mesh within `half_extents` of `point` (a box); false
    // when the mesh has none there.
    bool nearest_point(glm::vec3 point, glm::vec3 half_extents, glm::vec3& out) const;

    // Height of the walkable geometry the mesh was built from at (point.x, point.z):
    // the highest walkable triangle from `above` metres over `point` to `below`
    // metres under it; nothing where there is none. The mesh itself is made of voxels
    // and lies up to a cell height above that geometry; agents stand on this instead.
    std::optional<float> ground_height(glm::vec3 point, float above, float below) const;

    dtNavMesh* detour() const { return m_mesh.get(); }
    dtNavMeshQuery* query() const { return m_query.get(); }
    const dtQueryFilter& filter() const { return *m_filter; }

private:
    struct MeshDeleter {
        void operator()(dtNavMesh* mesh) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const;
    };
    std::unique_ptr<dtNavMesh, MeshDeleter> m_mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> m_query;
    std::unique_ptr<dtQueryFilter> m_filter;
    size_t m_polygons = 0;

    // A walkable triangle of the last build, ready for the test under a point (x, z):
    // the point's barycentric weights are wa = ka_x (x - c_x) + ka_z (z - c_z) and
    // wb = kb_x (x - c_x) + kb_z (z - c_z), and the height there wa ya + wb yb + wc yc.
    struct GroundTriangle {
        float cx, cz, ka_x, ka_z, kb_x, kb_z, ya, yb, yc;
    };
    // The walkable triangles, bucketed on a square grid of `m_ground_cell` metres
    // from `m_ground_origin` (x, z): bucket b holds
    // m_ground_list[m_ground_start[b] .. m_ground_start[b + 1]).
    std::vector<GroundTriangle> m_ground;
    glm::vec2 m_ground_origin{0.0f};
    float m_ground_cell = 4.0f;
    int m_ground_w = 0, m_ground_h = 0;
    std::vector<int> m_ground_start;
    std::vector<int> m_ground_list;
    void index_ground(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices, float max_slope);
};

} // namespace engine
