/*
 * Turns the live scene into two flat lists for one camera, the scene's own and a copy of its
 * outlined parts, as batches that point into shared instance arrays. `gather` drives it: it resets
 * the per-frame state, derives the frustum planes, notes the outlined objects, then walks
 * renderers, colliders and finally the built-in shapes that no collider replaced. Each candidate
 * passes `visible` before `add` puts its parts into buckets, and `flatten` lays the buckets end to
 * end. The order matters, because `add` reads the sphere that `visible` stored last, and the later
 * walks read what the renderer walk recorded per object.
 */
#include "engine/render/draw_list.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/kit/outline.h"
#include "engine/media/material.h"
#include "engine/media/media_system.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace engine::render {

namespace {

// Generation in the high half, index in the low half, so that a reused index with a new generation
// gets a new key: index 5 of generation 2 gives 0x0000000200000005. `gather` takes the key apart
// again in the same layout.
uint64_t key_of(ObjectId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }

// Only a hash: two different combinations may share a key, so `add` compares the bucket's fields
// before it trusts a match.
uint64_t bucket_key(const Mesh* mesh, int part, BatchKind kind, bool shadows)
{
    // Bit 0 takes the shadow flag, bit 1 the kind and the bits above the part, so the flags do not
    // overlap: part 3, Terrain, with shadows mixes in 12 ^ 2 ^ 1 = 15. A third `BatchKind` would
    // need a wider shift for the part.
    return std::hash<const void*>{}(mesh) * 1000003u ^ (static_cast<uint64_t>(part) << 2) ^ (static_cast<uint64_t>(kind) << 1) ^
           (shadows ? 1u : 0u);
}

// A steady colour per object name, from a palette that reads well under the light.
glm::vec4 color_for(const std::string& name)
{
    static const glm::vec4 palette[] = {{0.80f, 0.55f, 0.30f, 1}, {0.55f, 0.40f, 0.25f, 1}, {0.85f, 0.80f, 0.70f, 1},
                                        {0.45f, 0.55f, 0.70f, 1}, {0.70f, 0.35f, 0.30f, 1}, {0.60f, 0.60f, 0.55f, 1},
                                        {0.35f, 0.50f, 0.35f, 1}, {0.75f, 0.65f, 0.40f, 1}};
    return palette[std::hash<std::string>{}(name) % (sizeof palette / sizeof palette[0])];
}

// Compares addresses, not names, so it relies on `Mesh::builtin` handing out the same mesh for the
// same name.
bool is_builtin(const Mesh* mesh)
{
    for (const char* name : {"Box", "Sphere", "Cylinder", "Quad"})
        if (mesh == Mesh::builtin(name))
            return true;
    return false;
}

// The longest of the matrix's three axis columns, which turns a local radius into a world radius
// that still encloses the object: a scale of (1, 3, 2) gives 3.
float max_scale(const glm::mat4& m)
{
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

} // namespace

// The instances collected so far for one combination of mesh, part, kind and shadow flag. Buckets
// are reused between frames; only those below the matching `used` count belong to the current one.
struct DrawList::Bucket {
    const Mesh* mesh = nullptr;
    int part = 0;
    BatchKind kind = BatchKind::Lit;
    bool shadows = true;
    std::vector<Instance> instances;
};

// What the renderers of one object decide for it this frame.
struct DrawList::ObjectState {
    bool any_renderer = false;
    bool any_enabled = false;
    bool drew_model = false;
    // The renderer that speaks for the object. It is set back to null once a collider has stood
    // in, which keeps the last loop of `gather` from drawing the object twice.
    Renderer* first_enabled = nullptr;
};

// A cached mesh with the state it was built from. It is held through a unique_ptr, so its address
// stays put when the map rehashes, and batches may keep a pointer to `mesh`.
struct DrawList::ColliderMesh {
    Mesh mesh;
    // World matrix at the time of the build. The vertices are in world space, so a collider that
    // moves needs a new mesh.
    glm::mat4 made_at{0.0f};
    size_t samples = 0;
    bool made = false;
};

// Defined here because the members hold `Bucket`, `ObjectState` and `ColliderMesh`, which the
// header only declares.
DrawList::DrawList() = default;
DrawList::~DrawList() = default;

// Files one instance under its bucket, and for an outlined object files a second copy in the
// outline buckets and widens the screen bounds. `visible` must have been called for the same
// object just before, since the bounds come from its stored sphere.
void DrawList::add(const Mesh& mesh, int part, BatchKind kind, bool shadows, const Instance& instance, const glm::vec4* outline)
{
    auto put = [&](std::vector<Bucket>& buckets, std::unordered_map<uint64_t, size_t>& index, size_t& used, const Instance& in) {
        const uint64_t key = bucket_key(&mesh, part, kind, shadows);
        auto it = index.find(key);
        size_t at = 0;
        // The index map is not cleared between frames, so an entry may be left over from an
        // earlier one. With two buckets in use, an entry that says 4 is stale and fails the `used`
        // test; one that points at a bucket since taken by another mesh fails the field tests.
        if (it != index.end() && it->second < used && buckets[it->second].mesh == &mesh && buckets[it->second].part == part &&
            buckets[it->second].kind == kind && buckets[it->second].shadows == shadows) {
            at = it->second;
        } else {
            // Takes the next slot and keeps the capacity its instance vector already has. After a
            // hash collision the map entry moves to the newer bucket, which can split a batch in
            // two but loses no instance.
            at = used++;
            if (at == buckets.size())
                buckets.emplace_back();
            Bucket& b = buckets[at];
            b.mesh = &mesh;
            b.part = part;
            b.kind = kind;
            b.shadows = shadows;
            b.instances.clear();
            index[key] = at;
        }
        buckets[at].instances.push_back(in);
    };
    if (!outline) {
        put(m_buckets, m_bucket_index, m_buckets_used, instance);
    } else {
        // The frame's own copy carries the outline colour too, so that the scene's
        // pass can mark the outline mask as it draws.
        Instance marked = instance;
        // Clamped at zero because a negative y means "not outlined".
        marked.extra.y = std::max(outline->r, 0.0f);
        marked.extra.z = std::max(outline->g, 0.0f);
        marked.extra.w = std::max(outline->b, 0.0f);
        put(m_buckets, m_bucket_index, m_buckets_used, marked);
        // Grow the outlined area by the sphere's screen box (the whole screen when
        // the sphere reaches behind the eye).
        glm::vec2 lo(1e9f), hi(-1e9f);
        bool behind = false;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the signs, so the loop visits the eight corners of
            // the cube around the sphere: i = 5 gives (+, -, +).
            const glm::vec3 corner = m_last_center + m_last_radius * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec4 p = m_view_projection * glm::vec4(corner, 1.0f);
            // At or behind the eye the division by w would flip the point or blow it up, so one
            // such corner ends the projection.
            if (p.w <= 1e-4f) {
                behind = true;
                break;
            }
            lo = glm::min(lo, glm::vec2(p) / p.w);
            hi = glm::max(hi, glm::vec2(p) / p.w);
        }
        if (behind) {
            lo = glm::vec2(-1.0f);
            hi = glm::vec2(1.0f);
        }
        // Union with what was there, clipped to the screen. Starting from the empty box (1, 1, -1,
        // -1), an object from (-0.5, -0.2) to (1.4, 0.3) gives (-0.5, -0.2, 1, 0.3).
        m_outline_bounds = glm::vec4(glm::min(glm::vec2(m_outline_bounds), glm::max(lo, glm::vec2(-1.0f))),
                                     glm::max(glm::vec2(m_outline_bounds.z, m_outline_bounds.w), glm::min(hi, glm::vec2(1.0f))));
        // Same place and joints as the scene's copy, but drawn in the outline's colour in place of
        // the part's.
        Instance o = marked;
        o.color = *outline;
        put(m_outline_buckets, m_outline_bucket_index, m_outline_buckets_used, o);
    }
}

// Tests a world-space bounding sphere, counts it in the statistics and remembers it for `add`. The
// test is generous: a sphere near a corner of the frustum may pass although nothing of it shows.
bool DrawList::visible(glm::vec3 center, float radius, const DrawView& view)
{
    ++m_stats.objects;
    m_last_center = center;
    m_last_radius = radius;
    // Measures to the nearest point of the sphere: with a draw distance of 1000, a centre 1004
    // away and a radius of 5 come to 999, and the object stays.
    if (glm::length(center - view.eye) - radius > view.draw_distance) {
        ++m_stats.culled;
        return false;
    }
    // The planes are normalised and point inwards, so the sum is a signed distance. With a radius
    // of 2, a centre 1.5 outside a plane is kept and one 2.5 outside is dropped.
    for (const glm::vec4& p : m_planes)
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) {
            ++m_stats.culled;
            return false;
        }
    return true;
}

// Walks from the object up through its parents, so the nearest outline wins. The result points
// into the caller's `storage` and holds until that is used for the next call; null means no
// outline.
const glm::vec4* DrawList::outline_of(const GameObject& object, glm::vec4& storage) const
{
    if (m_outlined.empty())
        return nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        auto it = m_outlined.find(key_of(t->game_object().id()));
        if (it != m_outlined.end()) {
            storage = it->second;
            return &storage;
        }
    }
    return nullptr;
}

// Culls the whole mesh by one sphere, poses it once, then adds an instance for every part.
void DrawList::add_renderer(Renderer& renderer, const Mesh& mesh, const DrawView& view, const glm::vec4* outline)
{
    const glm::mat4 world = renderer.transform().local_to_world();
    const glm::vec3 lo = mesh.bounds.min, hi = mesh.bounds.max;
    glm::vec3 center{0.0f};
    float radius = 1.0f;
    // Bounds whose minimum exceeds their maximum are empty; the sphere then stays at radius 1
    // around the origin. A box of size (2, 2, 1) has a diagonal of 3 and gets 3 * 0.5 * 1.5 + 0.1
    // = 2.35.
    if (lo.x <= hi.x) {
        center = (lo + hi) * 0.5f;
        // Animation moves parts beyond the bind pose's bounds; a margin keeps a
        // stretching leg from popping at the edge of the view.
        radius = glm::length(hi - lo) * 0.5f * 1.5f + 0.1f;
    }
    if (!visible(glm::vec3(world * glm::vec4(center, 1.0f)), radius * max_scale(world), view))
        return;

    // The built-in shapes skip the animation lookup and are posed with a default playback.
    const MeshPlayback play = is_builtin(&mesh) ? MeshPlayback{} : mesh_playback(renderer, mesh);
    mesh.pose(play.clip, play.time, m_node_model);
    // One entry per skin, -1 until a part needs it, so that parts with the same skin share one run
    // of joint matrices.
    m_skin_base.assign(mesh.skins.size(), -1);
    const glm::vec4 tint = renderer.material ? glm::vec4(renderer.material->color.r, renderer.material->color.g,
                                                         renderer.material->color.b, renderer.material->color.a)
                                             : color_for(renderer.game_object().name());
    const bool shadows = renderer.cast_shadows;
    for (size_t p = 0; p < mesh.parts.size(); ++p) {
        const MeshPart& part = mesh.parts[p];
        Instance in;
        // The model's own material colour comes first; a part without a valid material index takes
        // the renderer's colour, or the one picked from the object's name.
        in.color = part.material >= 0 && part.material < static_cast<int>(mesh.materials.size())
                       ? mesh.materials[static_cast<size_t>(part.material)].base_color
                       : tint;
        if (part.skin >= 0 && part.skin < static_cast<int>(mesh.skins.size())) {
            int& base = m_skin_base[static_cast<size_t>(part.skin)];
            if (base < 0) {
                mesh.joint_matrices(part.skin, m_node_model, m_skin_joints);
                // The offset must be read before the matrices are appended: with 40 already in the
                // list, this skin starts at 40.
                base = static_cast<int>(m_joints.size());
                m_joints.insert(m_joints.end(), m_skin_joints.begin(), m_skin_joints.end());
            }
            // The joint matrices already come from the posed nodes, so the node's transform is not
            // applied again here.
            in.model = world;
            in.extra.x = static_cast<float>(base);
        } else {
            // A negative node becomes a huge unsigned number, fails the range test and leaves the
            // part at the object's own transform.
            const size_t node = static_cast<size_t>(part.node);
            in.model = node < m_node_model.size() ? world * m_node_model[node] : world;
        }
        add(mesh, static_cast<int>(p), BatchKind::Lit, shadows, in, outline);
    }
}

// Returns the collider's triangles as a world-space mesh, rebuilt only when the transform or the
// terrain's sample storage has changed, or null when there is nothing to draw. `smooth` selects
// shared vertices with blended normals; otherwise every triangle is flat.
const Mesh* DrawList::collider_mesh(Collider& collider, bool smooth)
{
    auto& slot = m_collider_meshes[key_of(collider.id())];
    if (!slot)
        slot = std::make_unique<ColliderMesh>();
    ColliderMesh& c = *slot;
    const glm::mat4 world = collider.transform().local_to_world();
    // Mixes the size and the address of the sample array, so a replaced array leads to a rebuild.
    // Other colliders stay at 0 and are compared by transform alone.
    size_t samples = 0;
    if (auto* terrain = dynamic_cast<TerrainCollider*>(&collider))
        samples = terrain->samples().size() ^ std::hash<const void*>{}(terrain->samples().data());
    // A build that gave no triangles is remembered too: it left no parts, so null is returned
    // without another attempt.
    if (c.made && c.made_at == world && c.samples == samples)
        return c.mesh.parts.empty() ? nullptr : &c.mesh;
    c.made = true;
    c.made_at = world;
    c.samples = samples;
    m_points.clear();
    m_indices.clear();
    collider.append_triangles(m_points, m_indices);
    Mesh& mesh = c.mesh;
    mesh.vertices.clear();
    mesh.indices.clear();
    mesh.parts.clear();
    const int n = static_cast<int>(m_points.size());
    // Guards the lookups below against indices outside the point list; callers make sure that i +
    // 2 is within the index list.
    auto valid = [&](size_t i) {
        const int a = m_indices[i], b = m_indices[i + 1], d = m_indices[i + 2];
        return a >= 0 && b >= 0 && d >= 0 && a < n && b < n && d < n;
    };
    if (smooth) {
        // Shared vertices with normals averaged over the faces around them (area
        // weighted), pointing up-ish whatever the winding.
        mesh.vertices.resize(m_points.size());
        for (size_t i = 0; i < m_points.size(); ++i) {
            mesh.vertices[i].position = m_points[i];
            mesh.vertices[i].normal = glm::vec3(0.0f);
        }
        // Writing the test as i + 2 < size drops an incomplete last triangle and avoids
        // subtracting from an unsigned size.
        for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
            if (!valid(i))
                continue;
            const auto a = static_cast<uint32_t>(m_indices[i]), b = static_cast<uint32_t>(m_indices[i + 1]),
                       d = static_cast<uint32_t>(m_indices[i + 2]);
            // Left unnormalised on purpose: its length is twice the triangle's area, which gives
            // the weighting. Right triangles with legs of 2 and of 1 add lengths of 4 and 1.
            glm::vec3 face = glm::cross(m_points[b] - m_points[a], m_points[d] - m_points[a]);
            // One infinite or NaN face would spoil the normals of all the triangles that share its
            // vertices.
            if (!std::isfinite(face.x + face.y + face.z))
                continue;
            if (face.y < 0.0f)
                face = -face;
            for (uint32_t v : {a, b, d})
                mesh.vertices[v].normal += face;
            mesh.indices.insert(mesh.indices.end(), {a, b, d});
        }
        for (MeshVertex& v : mesh.vertices) {
            const float l = glm::length(v.normal);
            // A vertex that no accepted triangle touched has a zero normal, which cannot be
            // normalised, and points straight up.
            v.normal = l > 1e-12f ? v.normal / l : glm::vec3(0.0f, 1.0f, 0.0f);
        }
    } else {
        // Every triangle gets three vertices of its own, so edges stay hard: two triangles make
        // six vertices even where they meet.
        for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
            if (!valid(i))
                continue;
            const glm::vec3 a = m_points[static_cast<size_t>(m_indices[i])], b = m_points[static_cast<size_t>(m_indices[i + 1])],
                            d = m_points[static_cast<size_t>(m_indices[i + 2])];
            glm::vec3 normal = glm::cross(b - a, d - a);
            const float l = glm::length(normal);
            // Written as a negated comparison so that NaN is rejected along with triangles of no
            // area; the second test catches infinity.
            if (!(l > 1e-12f) || !std::isfinite(l))
                continue;
            normal /= l;
            for (const glm::vec3& p : {a, b, d}) {
                mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
                MeshVertex v;
                v.position = p;
                v.normal = normal;
                mesh.vertices.push_back(v);
            }
        }
    }
    // Recorded before the early return, so that a mesh that has just become empty is reported as
    // changed too.
    m_changed.push_back(&mesh);
    if (mesh.indices.empty())
        return nullptr;
    MeshPart part;
    part.index_count = static_cast<uint32_t>(mesh.indices.size());
    mesh.parts.push_back(part);
    MeshNode root;
    root.name = "root";
    mesh.nodes.assign(1, root);
    // Starts inverted so that the first vertex sets both ends; the return above guarantees that
    // there is at least one.
    mesh.bounds.min = glm::vec3(1e30f);
    mesh.bounds.max = glm::vec3(-1e30f);
    for (const MeshVertex& v : mesh.vertices) {
        mesh.bounds.min = glm::min(mesh.bounds.min, v.position);
        mesh.bounds.max = glm::max(mesh.bounds.max, v.position);
    }
    m_changed.push_back(&mesh); // its upload is stale
    return &mesh;
}

void DrawList::add_collider(Collider& collider, glm::vec4 color, const DrawView& view, const glm::vec4* outline)
{
    const glm::mat4 world = collider.transform().local_to_world();
    // The centre is an offset in the collider's local space, so it is applied after the world
    // matrix and before the shape's scale.
    const glm::mat4 at = glm::translate(world, collider.center);
    const bool shadows = true;
    auto instance = [&](const glm::mat4& m) {
        Instance in;
        in.model = m;
        in.color = color;
        return in;
    };
    // The built-in shapes are one unit across, and half the diagonal of a unit cube is about
    // 0.866, so 0.9 times the largest scale encloses them.
    auto shape = [&](const char* name, const glm::mat4& m) {
        const Mesh* mesh = Mesh::builtin(name);
        if (!mesh || !visible(glm::vec3(m[3]), 0.9f * max_scale(m), view))
            return;
        for (size_t p = 0; p < mesh->parts.size(); ++p)
            add(*mesh, static_cast<int>(p), BatchKind::Lit, shadows, instance(m), outline);
    };
    if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
        shape("Box", glm::scale(at, box->size));
        return;
    }
    if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
        shape("Sphere", glm::scale(at, glm::vec3(2.0f * std::abs(sphere->radius))));
        return;
    }
    if (auto* capsule = dynamic_cast<CapsuleCollider*>(&collider)) {
        // A capsule is shown as a stretched sphere whose length is at least its diameter. Radius
        // 0.5, height 2 and direction 1 give (1, 2, 1); a height of 0.6 gives a plain sphere of 1.
        // The clamp keeps the axis index within the vector.
        glm::vec3 d(2.0f * std::abs(capsule->radius));
        d[std::clamp(capsule->direction, 0, 2)] = std::max(std::abs(capsule->height), d.x);
        shape("Sphere", glm::scale(at, d));
        return;
    }
    // Terrain differs in three more ways below: it has its own batch kind, casts no shadows and
    // takes no outline.
    const bool terrain = dynamic_cast<TerrainCollider*>(&collider) != nullptr;
    const Mesh* mesh = collider_mesh(collider, terrain);
    if (!mesh)
        return;
    const glm::vec3 center = (mesh->bounds.min + mesh->bounds.max) * 0.5f;
    if (!visible(center, glm::length(mesh->bounds.max - mesh->bounds.min) * 0.5f, view))
        return;
    // Collider meshes are in world space already.
    add(*mesh, 0, terrain ? BatchKind::Terrain : BatchKind::Lit, !terrain, instance(glm::mat4(1.0f)), terrain ? nullptr : outline);
}

// Copies the used buckets one after another and records where each begins. Buckets of 3, 0 and 2
// instances become two batches, at 0 with 3 and at 3 with 2.
void DrawList::flatten(std::vector<Bucket>& buckets, size_t used, std::vector<Batch>& batches, std::vector<Instance>& instances)
{
    batches.clear();
    instances.clear();
    for (size_t i = 0; i < used; ++i) {
        Bucket& b = buckets[i];
        if (b.instances.empty())
            continue;
        Batch batch;
        batch.mesh = b.mesh;
        batch.part = b.part;
        batch.kind = b.kind;
        batch.casts_shadows = b.shadows;
        batch.first = static_cast<uint32_t>(instances.size());
        batch.count = static_cast<uint32_t>(b.instances.size());
        instances.insert(instances.end(), b.instances.begin(), b.instances.end());
        batches.push_back(batch);
    }
}

void DrawList::gather(Engine& engine, const DrawView& view)
{
    m_stats = {};
    m_joints.clear();
    m_changed.clear();
    // Meshes of colliders that are gone go too (after the renderer has heard).
    for (auto it = m_collider_meshes.begin(); it != m_collider_meshes.end();) {
        // An id that no longer resolves to an object means that the collider is gone.
        const ObjectId id{static_cast<uint32_t>(it->first & 0xffffffffu), static_cast<uint32_t>(it->first >> 32)};
        if (internal::ObjectTable::instance().get(id)) {
            ++it;
            continue;
        }
        // The address has to be taken before the erase destroys the mesh; afterwards it serves
        // only for comparison.
        m_changed.push_back(&it->second->mesh);
        it = m_collider_meshes.erase(it);
    }
    // Resetting the counts frees every bucket at once and makes the old index entries stale, while
    // the vectors keep their memory.
    m_buckets_used = 0;
    m_outline_buckets_used = 0;
    for (Bucket& b : m_buckets)
        b.instances.clear();
    for (Bucket& b : m_outline_buckets)
        b.instances.clear();

    m_view_projection = view.view_projection;
    // The empty box, inverted so that the first outlined object replaces it.
    m_outline_bounds = glm::vec4(1.0f, 1.0f, -1.0f, -1.0f);
    // Frustum planes (Gribb and Hartmann), pointing inwards, normalised.
    const glm::mat4 t = glm::transpose(view.view_projection);
    // The transpose makes the matrix rows available as columns. A point is inside when its clip x,
    // y and z lie between -w and w, and each sum or difference is one of those six limits, in the
    // order left, right, bottom, top, near, far.
    m_planes[0] = t[3] + t[0];
    m_planes[1] = t[3] - t[0];
    m_planes[2] = t[3] + t[1];
    m_planes[3] = t[3] - t[1];
    m_planes[4] = t[3] + t[2];
    m_planes[5] = t[3] - t[2];
    for (glm::vec4& p : m_planes) {
        const float l = glm::length(glm::vec3(p));
        // A plane without a direction becomes one whose distance is 1 everywhere, so it culls
        // nothing and no division by zero occurs.
        p = l > 0.0f ? p / l : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }

    // Filled before any drawing, because `outline_of` looks the objects up here. If an object has
    // several active outlines, `emplace` keeps the first.
    m_outlined.clear();
    if (view.outlines)
        for (Outline* o : Outline::all())
            if (o->enabled() && o->game_object().active_in_hierarchy() && !o->game_object().destroy_requested())
                m_outlined.emplace(key_of(o->game_object().id()), glm::vec4(o->color.r, o->color.g, o->color.b, o->color.a));

    // Renderers: the objects' models, and what each object's renderers decide.
    m_objects.clear();
    MediaSystem::get().renderers(m_renderers);
    glm::vec4 outline_storage;
    for (Renderer* r : m_renderers) {
        GameObject& object = r->game_object();
        if (!object.active_in_hierarchy() || object.destroy_requested())
            continue;
        // The entry is made even for a renderer that is off: that is how the collider loop tells a
        // hidden object from one that has no renderer.
        ObjectState& state = m_objects[key_of(object.id())];
        state.any_renderer = true;
        if (!r->enabled())
            continue;
        state.any_enabled = true;
        if (state.first_enabled)
            continue; // the first renderer on draws the object
        state.first_enabled = r;
        const Mesh& mesh = r->resolved_mesh();
        if (is_builtin(&mesh))
            continue; // a shape: drawn below, unless colliders stand in
        // Set whether or not the model survives culling; otherwise its colliders would appear in
        // its place.
        state.drew_model = true;
        add_renderer(*r, mesh, view, outline_of(object, outline_storage));
    }

    // Colliders stand in for objects without a model.
    if (PhysicsWorld* world = PhysicsWorld::current())
        m_colliders = world->colliders();
    else
        m_colliders = engine.find_all<Collider>();
    for (Collider* c : m_colliders) {
        if (!c->enabled() || c->is_trigger || !c->game_object().active_in_hierarchy())
            continue;
        GameObject& object = c->game_object();
        auto it = m_objects.find(key_of(object.id()));
        glm::vec4 color = color_for(object.name());
        if (it != m_objects.end()) {
            ObjectState& s = it->second;
            // Skips an object whose renderers are all off, and one that its model already
            // represents.
            if (!s.any_enabled || s.drew_model)
                continue;
            if (s.first_enabled && s.first_enabled->material) {
                const Color m = s.first_enabled->material->color;
                color = {m.r, m.g, m.b, m.a};
            }
            s.first_enabled = nullptr; // colliders drew it
        }
        add_collider(*c, color, view, outline_of(object, outline_storage));
    }

    // Built-in shapes of objects that no collider stood in for.
    for (auto& [id, s] : m_objects) {
        // What is left has an enabled renderer with a built-in shape and no solid collider that
        // took its place.
        if (!s.first_enabled || s.drew_model)
            continue;
        Renderer& r = *s.first_enabled;
        add_renderer(r, r.resolved_mesh(), view, outline_of(r.game_object(), outline_storage));
    }

    flatten(m_buckets, m_buckets_used, m_batches, m_instances);
    flatten(m_outline_buckets, m_outline_buckets_used, m_outline_batches, m_outline_instances);
    // Counts the scene's list only; the outline copies are not included.
    m_stats.instances = m_instances.size();
    m_stats.batches = m_batches.size();
}

} // namespace engine::render
