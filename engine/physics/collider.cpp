#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shapes.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(Collider, "Collider")
{
    r.field("is_trigger", &Collider::is_trigger);
    r.field("center", &Collider::center);
    r.field("walkable", &Collider::walkable);
    r.field("query_only", &Collider::query_only);
    r.field("contact_layers", &Collider::contact_layers);
}

ENGINE_REGISTER(BoxCollider, "BoxCollider")
{
    r.base<Collider>();
    r.field("size", &BoxCollider::size);
}

ENGINE_REGISTER(SphereCollider, "SphereCollider")
{
    r.base<Collider>();
    r.field("radius", &SphereCollider::radius);
}

ENGINE_REGISTER(CapsuleCollider, "CapsuleCollider")
{
    r.base<Collider>();
    r.field("radius", &CapsuleCollider::radius);
    r.field("height", &CapsuleCollider::height);
    r.field("direction", &CapsuleCollider::direction);
}

ENGINE_REGISTER(MeshCollider, "MeshCollider")
{
    r.base<Collider>();
    r.field("vertices", &MeshCollider::vertices);
    r.field("triangles", &MeshCollider::triangles);
}

// A terrain recipe is read as a record and then checked as a whole, so that `hunt
// content check` names a recipe the terrain cannot use.
template <>
struct FieldCodec<TerrainRecipe> {
    static bool read(TerrainRecipe& out, const Json& j, ContentContext& ctx)
    {
        const TypeInfo* type = TypeRegistry::instance().find<TerrainRecipe>();
        TerrainRecipe recipe;
        if (!type || !internal::read_record(*type, &recipe, j, ctx))
            return false;
        if (std::string problem = recipe.problem(); !problem.empty()) {
            ctx.error(problem + "; the terrain is flat");
            return false;
        }
        out = std::move(recipe);
        return true;
    }
};

ENGINE_REGISTER(TerrainCollider, "TerrainCollider")
{
    r.base<Collider>();
    r.field("columns", &TerrainCollider::columns);
    r.field("rows", &TerrainCollider::rows);
    r.field("spacing", &TerrainCollider::spacing);
    r.field("heights", &TerrainCollider::heights);
    r.field("generator", &TerrainCollider::generator);
    r.field("navigable", &TerrainCollider::navigable);
}

namespace {

btVector3 to_bullet(glm::vec3 v) { return {v.x, v.y, v.z}; }

// Sizes below this collapse a shape; Bullet needs something to work with.
constexpr float min_size = 1e-4f;

float positive(float v) { return std::isfinite(v) && v > min_size ? v : min_size; }

// Appends a triangle wound counter-clockwise when seen from outside (`outward`
// points away from the solid), the winding the navigation mesh builder expects.
void add_triangle(std::vector<glm::vec3>& vertices, std::vector<int>& indices, glm::vec3 a, glm::vec3 b, glm::vec3 c,
                  glm::vec3 outward)
{
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f)
        std::swap(b, c);
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// The eight corners of a box of `half` extents around `centre`, in object space,
// moved to world space, with one triangle pair per face.
void append_box(const Transform& t, glm::vec3 centre, glm::vec3 half, std::vector<glm::vec3>& vertices,
                std::vector<int>& indices)
{
    auto corner = [&](int x, int y, int z) {
        return t.transform_point(centre + half * glm::vec3(x ? 1.0f : -1.0f, y ? 1.0f : -1.0f, z ? 1.0f : -1.0f));
    };
    const glm::vec3 world_centre = t.transform_point(centre);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            glm::vec3 p[4];
            int n = 0;
            for (int u = 0; u < 2; ++u)
                for (int v = 0; v < 2; ++v) {
                    int c[3];
                    c[axis] = side;
                    c[(axis + 1) % 3] = u;
                    c[(axis + 2) % 3] = u ? 1 - v : v; // walk the face's rim in order
                    p[n++] = corner(c[0], c[1], c[2]);
                }
            glm::vec3 face_centre = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
            glm::vec3 outward = face_centre - world_centre;
            add_triangle(vertices, indices, p[0], p[1], p[2], outward);
            add_triangle(vertices, indices, p[0], p[2], p[3], outward);
        }
}

} // namespace

// ---------------------------------------------------------------------------
// Collider

Collider::~Collider() = default;

RigidBody* Collider::attached_body() const
{
    if (!m_entry)
        return nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* body = t->game_object().get_component<RigidBody>(); body && body->entry())
            return body;
    return nullptr;
}

void Collider::refresh()
{
    if (auto* world = PhysicsWorld::current(); world && m_entry)
        world->collider_changed(*this);
}

void Collider::on_enable()
{
    if (auto* world = PhysicsWorld::current())
        world->add_collider(*this);
}

void Collider::on_disable()
{
    if (auto* world = PhysicsWorld::current(); world && m_entry)
        world->remove_collider(*this);
}

// ---------------------------------------------------------------------------
// Box, sphere, capsule

void BoxCollider::append_triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const
{
    append_box(transform(), center, glm::abs(size) * 0.5f, vertices, indices);
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(glm::vec3 scale, bool) const
{
    glm::vec3 half = glm::abs(size) * scale * 0.5f;
    return std::make_unique<btBoxShape>(btVector3(positive(half.x), positive(half.y), positive(half.z)));
}

// Spheres and capsules are not ground: they add nothing to the navigation mesh.
void SphereCollider::append_triangles(std::vector<glm::vec3>&, std::vector<int>&) const { }

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(glm::vec3 scale, bool) const
{
    float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(positive(std::fabs(radius) * s));
}

void CapsuleCollider::append_triangles(std::vector<glm::vec3>&, std::vector<int>&) const { }

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(glm::vec3 scale, bool) const
{
    int axis = std::clamp(direction, 0, 2);
    float along = scale[axis];
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = positive(std::fabs(radius) * across);
    float between = std::max(0.0f, std::fabs(height) * along - 2.0f * r);
    switch (axis) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(r, between);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(r, between);
    default:
        return std::make_unique<btCapsuleShape>(r, between);
    }
}

// ---------------------------------------------------------------------------
// Mesh

std::vector<int> MeshCollider::valid_triangles() const
{
    std::vector<int> out;
    const int count = static_cast<int>(vertices.size());
    const size_t whole = triangles.size() - triangles.size() % 3;
    bool bad = whole != triangles.size();
    for (size_t i = 0; i < whole; i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            bad = true;
            continue;
        }
        out.insert(out.end(), {a, b, c});
    }
    if (bad)
        Log::warning(describe() + ": triangles refer to vertices that do not exist (or are not a multiple of 3); those are left out");
    return out;
}

void MeshCollider::append_triangles(std::vector<glm::vec3>& out_vertices, std::vector<int>& out_indices) const
{
    const int base = static_cast<int>(out_vertices.size());
    const Transform& t = transform();
    for (const glm::vec3& v : vertices)
        out_vertices.push_back(t.transform_point(v + center));
    for (int i : valid_triangles())
        out_indices.push_back(base + i);
}

std::unique_ptr<btCollisionShape> MeshCollider::make_shape(glm::vec3 scale, bool for_dynamic_body) const
{
    std::vector<int> tris = valid_triangles();
    if (tris.empty())
        return nullptr;
    if (for_dynamic_body) {
        // Moving triangle soups do not collide reliably: a simulated body uses the hull.
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : vertices)
            hull->addPoint(to_bullet(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i < tris.size(); i += 3)
        mesh->addTriangle(to_bullet(vertices[tris[i]] * scale), to_bullet(vertices[tris[i + 1]] * scale),
                          to_bullet(vertices[tris[i + 2]] * scale));
    return std::make_unique<internal::OwningMeshShape>(std::move(mesh));
}

// ---------------------------------------------------------------------------
// Terrain

TerrainCollider::Grid TerrainCollider::grid() const
{
    Grid g;
    const float s = positive(spacing);
    const long long c = std::max(columns, 2), r = std::max(rows, 2);
    if (c * r <= max_samples) {
        g.columns = static_cast<int>(c);
        g.rows = static_cast<int>(r);
        g.step_x = g.step_z = s;
    } else {
        // Too many samples to hold: flat ground over the same area.
        g.columns = g.rows = 2;
        g.step_x = s * static_cast<float>(c - 1);
        g.step_z = s * static_cast<float>(r - 1);
    }
    return g;
}

const std::vector<float>& TerrainCollider::samples() const
{
    Inputs now{columns, rows, spacing, glm::vec2(center.x, center.z), heights, generator};
    if (m_inputs && *m_inputs == now)
        return m_samples;

    const Grid g = grid();
    const size_t want = static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows);
    bool ok = columns >= 2 && rows >= 2 && g.columns == columns && g.rows == rows &&
              (heights.empty() || heights.size() == want);
    for (size_t i = 0; ok && i < heights.size(); ++i)
        ok = std::isfinite(heights[i]);
    if (!ok && !m_reported) {
        m_reported = true;
        Log::error(describe() + ": terrain needs 2 x 2 to " + std::to_string(max_samples) + " samples and as many finite heights (has " +
                   std::to_string(columns) + " x " + std::to_string(rows) + " and " + std::to_string(heights.size()) +
                   " heights); using flat ground");
    }
    std::string recipe_problem = generator.problem();
    if (recipe_problem.empty() && !generator.empty() && !heights.empty())
        recipe_problem = "a terrain has either listed heights or a generator, not both";
    if (ok && !recipe_problem.empty()) {
        ok = false;
        if (!m_reported) {
            m_reported = true;
            Log::error(describe() + ": " + recipe_problem + "; using flat ground");
        }
    }

    if (ok && !heights.empty())
        m_samples = heights;
    else if (ok && !generator.empty())
        m_samples = generator.heights(g.columns, g.rows, g.step_x, now.origin);
    else
        m_samples.assign(want, 0.0f);
    m_inputs = std::move(now);
    return m_samples;
}

std::optional<float> TerrainCollider::height_at(float x, float z) const
{
    const std::vector<float>& h = samples();
    const Grid g = grid();
    const float u = (x - center.x) / g.step_x, v = (z - center.z) / g.step_z;
    if (!(u >= 0.0f && v >= 0.0f && u <= static_cast<float>(g.columns - 1) && v <= static_cast<float>(g.rows - 1)))
        return std::nullopt;
    const int i = std::min(static_cast<int>(u), g.columns - 2), j = std::min(static_cast<int>(v), g.rows - 2);
    const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
    const auto at = [&](int di, int dj) { return h[static_cast<size_t>(j + dj) * static_cast<size_t>(g.columns) + static_cast<size_t>(i + di)]; };
    // Each cell is two triangles split along the diagonal from (i + 1, j) to (i, j + 1).
    if (fu + fv <= 1.0f)
        return center.y + at(0, 0) + (at(1, 0) - at(0, 0)) * fu + (at(0, 1) - at(0, 0)) * fv;
    return center.y + at(1, 1) + (at(0, 1) - at(1, 1)) * (1.0f - fu) + (at(1, 0) - at(1, 1)) * (1.0f - fv);
}

void TerrainCollider::append_triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const
{
    const std::vector<float>& h = samples();
    const Grid g = grid();
    const int c = g.columns, r = g.rows;
    const Transform& t = transform();
    const int base = static_cast<int>(vertices.size());
    vertices.reserve(vertices.size() + static_cast<size_t>(c) * static_cast<size_t>(r));
    indices.reserve(indices.size() + static_cast<size_t>(c - 1) * static_cast<size_t>(r - 1) * 6);
    for (int z = 0; z < r; ++z)
        for (int x = 0; x < c; ++x)
            vertices.push_back(t.transform_point(center + glm::vec3(x * g.step_x, h[z * c + x], z * g.step_z)));
    for (int z = 0; z + 1 < r; ++z)
        for (int x = 0; x + 1 < c; ++x) {
            int p00 = base + z * c + x, p10 = p00 + 1, p01 = p00 + c, p11 = p01 + 1;
            // Counter-clockwise seen from above, split along the same diagonal as the
            // collision surface (Bullet's height field), so that agents walk where
            // bodies and rays meet the ground.
            indices.insert(indices.end(), {p00, p01, p10, p10, p01, p11});
        }
}

std::unique_ptr<btCollisionShape> TerrainCollider::make_shape(glm::vec3 scale, bool) const
{
    // The ground is cut into square tiles of height field, each with its own height
    // range: a body above a flat stretch (an animal on the yard) overlaps no tile
    // there, where one field over the whole terrain would have the physics step run
    // over the triangles under it every step. Tiles share their edge samples, so the
    // surface is the same, split along the same diagonals.
    const std::vector<float>& h = samples();
    const Grid g = grid();
    const int c = g.columns, r = g.rows;
    const int cells = std::max(std::max(c, r) - 1, 1);
    const int tile = std::max(tile_cells, (cells + max_tiles_across - 1) / max_tiles_across);
    struct Span {
        int first = 0, count = 0; // samples
    };
    auto spans = [&](int samples_across) {
        std::vector<Span> out;
        for (int first = 0; first < samples_across - 1; first += tile)
            out.push_back({first, std::min(tile, samples_across - 1 - first) + 1});
        return out;
    };
    const std::vector<Span> across = spans(c), along = spans(r);

    // Each Bullet field reads its samples in place, so every tile gets its own block
    // of one buffer, filled before any field is made and left alone while the shape
    // lives (the world destroys a collider's old shape before asking for a new one).
    size_t total = 0;
    for (const Span& z : along)
        for (const Span& x : across)
            total += static_cast<size_t>(x.count) * static_cast<size_t>(z.count);
    m_shape_samples.assign(total, 0.0f);

    auto compound = std::make_unique<internal::OwningCompound>();
    size_t at = 0;
    for (const Span& z : along)
        for (const Span& x : across) {
            float* block = m_shape_samples.data() + at;
            for (int j = 0; j < z.count; ++j)
                for (int i = 0; i < x.count; ++i)
                    block[j * x.count + i] = h[static_cast<size_t>(z.first + j) * static_cast<size_t>(c) + static_cast<size_t>(x.first + i)];
            const size_t n = static_cast<size_t>(x.count) * static_cast<size_t>(z.count);
            at += n;
            auto [lo, hi] = std::minmax_element(block, block + n);
            float min_h = *lo, max_h = *hi;
            if (max_h - min_h < min_size)
                max_h = min_h + min_size;
            auto field = std::make_unique<btHeightfieldTerrainShape>(x.count, z.count, block, min_h, max_h, 1, false);
            field->setLocalScaling(btVector3(g.step_x * scale.x, scale.y, g.step_z * scale.z));
            // Bullet centres a height field on its bounding box; our terrain starts at
            // the object's origin, so each tile sits in the compound at its offset.
            const btVector3 offset((static_cast<float>(x.first) + static_cast<float>(x.count - 1) * 0.5f) * g.step_x * scale.x,
                                   (min_h + max_h) * 0.5f * scale.y,
                                   (static_cast<float>(z.first) + static_cast<float>(z.count - 1) * 0.5f) * g.step_z * scale.z);
            btTransform local;
            local.setIdentity();
            local.setOrigin(offset);
            compound->add_owned(local, std::move(field));
        }
    return compound;
}

} // namespace engine
