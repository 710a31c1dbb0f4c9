#pragma once
// The frame's draw list: what one camera sees, gathered once per frame and sorted
// into batches of one mesh part each, so that the renderer draws every batch with
// one instanced call whatever the number of objects.
//
// What is drawn, per object:
//   - a renderer on an active object that names a model (not a built-in shape, and
//     loadable) draws that model, posed by its animation (`mesh_playback`); its
//     object's colliders are then not drawn;
//   - otherwise an object whose renderers are all off is hidden, and one with a
//     renderer on (or none at all) shows its solid colliders as stand-ins (boxes,
//     spheres, collider meshes), or, without a solid collider, the renderer's
//     built-in shape (a box for a name that cannot be loaded);
//   - terrain colliders draw as ground (their own batch kind), with smooth normals.
// Objects wholly outside the view or beyond the draw distance are left out.
//
// Reads the engine only (no OpenGL), so its choices can be tested headless. The
// vectors keep their capacity from frame to frame: a steady scene gathers without
// allocating.

#include "engine/core/object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Collider;
class Engine;
class GameObject;
class Mesh;
class Renderer;
} // namespace engine

namespace engine::render {

// One drawn copy of a mesh part; laid out as the instance buffer wants it.
struct Instance {
    glm::mat4 model{1.0f};
    // Linear RGBA; multiplied with the part's texture when it has one.
    glm::vec4 color{1.0f};
    // x: first joint matrix of this instance's skin in the frame's joint list, or -1
    // for a rigid part. yzw: the outline colour of an outlined object (each >= 0);
    // y is -1 for one not outlined.
    glm::vec4 extra{-1.0f, -1.0f, 0.0f, 0.0f};
};

enum class BatchKind : uint8_t { Lit, Terrain };

struct Batch {
    // Never null; lives as long as the engine (models) or the draw list (collider
    // meshes).
    const Mesh* mesh = nullptr;
    // Index into mesh->parts.
    int part = 0;
    BatchKind kind = BatchKind::Lit;
    bool casts_shadows = true;
    // The range of `DrawList::instances()`.
    uint32_t first = 0;
    uint32_t count = 0;
};

struct DrawView {
    glm::mat4 view_projection{1.0f};
    glm::vec3 eye{0.0f};
    // Metres; objects farther than this (by their bounds) are left out.
    float draw_distance = 1000.0f;
    // Gather the outlined objects (`Outline` on the object or a parent) into the
    // outline list too.
    bool outlines = false;
};

struct DrawStats {
    size_t objects = 0;  // renderers and colliders considered
    size_t culled = 0;   // left out by the view or the distance
    size_t instances = 0;
    size_t batches = 0;
};

class DrawList {
public:
    DrawList();
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Replaces the list with what `view` sees of the engine's current scene.
    void gather(Engine& engine, const DrawView& view);

    const std::vector<Batch>& batches() const { return m_batches; }
    const std::vector<Instance>& instances() const { return m_instances; }
    // Joint matrices of every skinned instance, back to back.
    const std::vector<glm::mat4>& joints() const { return m_joints; }
    // The outlined objects' parts, in the colour of their outline.
    const std::vector<Batch>& outline_batches() const { return m_outline_batches; }
    const std::vector<Instance>& outline_instances() const { return m_outline_instances; }
    const DrawStats& stats() const { return m_stats; }
    // Where the outlined objects are on the screen: normalised device coordinates
    // (x0, y0, x1, y1) around their bounds, clipped to [-1, 1]; empty (x0 > x1)
    // when nothing is outlined.
    glm::vec4 outline_screen_bounds() const { return m_outline_bounds; }
    // Meshes made or dropped by the last gather (collider meshes): an upload of
    // them is stale. The pointers may be dangling; compare, do not read.
    const std::vector<const Mesh*>& changed_meshes() const { return m_changed; }

private:
    struct Bucket;
    struct ObjectState;
    struct ColliderMesh;
    void add(const Mesh& mesh, int part, BatchKind kind, bool shadows, const Instance& instance, const glm::vec4* outline);
    void add_renderer(Renderer& renderer, const Mesh& mesh, const DrawView& view, const glm::vec4* outline);
    void add_collider(Collider& collider, glm::vec4 color, const DrawView& view, const glm::vec4* outline);
    const Mesh* collider_mesh(Collider& collider, bool smooth);
    bool visible(glm::vec3 center, float radius, const DrawView& view);
    const glm::vec4* outline_of(const GameObject& object, glm::vec4& storage) const;
    void flatten(std::vector<Bucket>& buckets, size_t used, std::vector<Batch>& batches, std::vector<Instance>& instances);

    std::vector<Bucket> m_buckets;
    std::vector<Bucket> m_outline_buckets;
    std::unordered_map<uint64_t, size_t> m_bucket_index;
    std::unordered_map<uint64_t, size_t> m_outline_bucket_index;
    size_t m_buckets_used = 0;
    size_t m_outline_buckets_used = 0;
    std::vector<Batch> m_batches;
    std::vector<Instance> m_instances;
    std::vector<Batch> m_outline_batches;
    std::vector<Instance> m_outline_instances;
    std::vector<glm::mat4> m_joints;
    DrawStats m_stats;

    // Per frame scratch.
    std::vector<Renderer*> m_renderers;
    std::vector<Collider*> m_colliders;
    std::vector<const Mesh*> m_changed;
    std::unordered_map<uint64_t, ObjectState> m_objects;
    std::unordered_map<uint64_t, glm::vec4> m_outlined; // object id -> outline colour
    std::vector<glm::mat4> m_node_model;
    std::vector<glm::mat4> m_skin_joints;
    std::vector<int> m_skin_base;
    std::vector<glm::vec3> m_points;
    std::vector<int> m_indices;
    glm::vec4 m_planes[6];
    glm::mat4 m_view_projection{1.0f};
    // The bounding sphere last tested by `visible`, for the outline's bounds.
    glm::vec3 m_last_center{0.0f};
    float m_last_radius = 0.0f;
    glm::vec4 m_outline_bounds{1.0f, 1.0f, -1.0f, -1.0f};

    // Meshes made from colliders (terrain, mesh colliders), by collider.
    std::unordered_map<uint64_t, std::unique_ptr<ColliderMesh>> m_collider_meshes;
};

} // namespace engine::render
