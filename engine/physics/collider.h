#pragma once
// Colliders: the shapes of scene objects in the physics world.
//
// A collider joins the world of the current scene when it is enabled and its object
// is active, and leaves it when it is disabled or destroyed. It belongs to the
// nearest running `RigidBody` on its object or a parent (`attached_body()`); a
// collider with no body is static: it never moves by itself, but it follows its
// transform when game code moves it.
//
// Triggers (`is_trigger`) have no physical response: they only report colliders
// that enter them, to `Behaviour::on_trigger_enter` on both objects. Events need a
// body (dynamic or kinematic) on at least one side; two static colliders never
// report each other. A `query_only` collider takes no part in contacts at all, and
// `contact_layers` narrows which objects' colliders one can touch or trigger with.
//
// Sizes are in metres in the object's own space and are multiplied by its world
// scale when the shape is built (spheres and capsule radii take the largest axis).

#include "engine/core/component.h"
#include "engine/physics/physics.h"
#include "engine/physics/terrain_recipe.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <vector>

class btCollisionShape;

namespace engine {

class RigidBody;
namespace internal {
struct ColliderEntry;
}

class Collider : public Component {
public:
    ~Collider() override;

    // Content fields.
    // Whether the collider is a trigger volume: no physical response, enter events only.
    bool is_trigger = false;
    // Offset of the shape's centre from the object's origin, metres, object space.
    glm::vec3 center{0.0f};
    // Whether the navigation mesh treats the shape's surface as walkable ground.
    bool walkable = false;
    // Whether the collider is kept out of contacts: it raises no trigger or collision
    // events, on its side or the other's, and pushes nothing, so the physics step
    // computes no contact for it. A solid query-only collider is still hit by ray
    // casts; a query-only trigger (ray casts pass triggers by) is there for game code
    // that reads its shape, such as an animal's vital zones, and is kept out of the
    // physics world altogether.
    bool query_only = false;
    // The layers (bit N: layer N, as GameObject::layer) of the objects whose colliders
    // this one can touch or trigger with; every layer by default. A pair of colliders
    // meets only when each one's object layer is among the other's `contact_layers`,
    // and a pair that cannot meet costs the physics step nothing. A body's compound of
    // solid colliders meets what any of them meets, and stands on its own object's
    // layer. Changing it at run time takes `refresh()`.
    uint32_t contact_layers = all_layers;

    // The running body this collider moves with, or null for a static collider (or
    // when the collider is not in a world). Valid for the current frame.
    RigidBody* attached_body() const;

    // Appends the shape's surface as world-space triangles (three indices each, into
    // `vertices`), for building the navigation mesh.
    virtual void append_triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const = 0;

    // Engine only: a new Bullet shape for the given world scale, centred on the
    // collider's frame (its object's origin moved by `center`). Null when the
    // collider has nothing to collide with (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> make_shape(glm::vec3 scale, bool for_dynamic_body) const = 0;
    // Engine only: whether the compound make_shape returns is a set of separate
    // pieces (a terrain's tiles). A static collider then stands in the world as one
    // Bullet object per piece, so the pair search meets each piece on its own.
    virtual bool shape_in_pieces() const { return false; }

    // Call after changing a content field at run time: the shape is rebuilt before
    // the next physics step or ray cast.
    void refresh();

    void on_enable() override;
    void on_disable() override;

    internal::ColliderEntry* entry() const { return m_entry; }
    void set_entry(internal::ColliderEntry* entry) { m_entry = entry; }

protected:
    Collider() = default;

private:
    internal::ColliderEntry* m_entry = nullptr; // owned by the physics world
};

// An axis-aligned box in the object's space.
class BoxCollider final : public Collider {
public:
    // Full edge lengths along X, Y and Z, metres.
    glm::vec3 size{1.0f};

    void append_triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<btCollisionShape> make_shape(glm::vec3 scale, bool for_dynamic_body) const override;
};

class SphereCollider final : public Collider {
public:
    // Metres.
    float radius = 0.5f;

    void append_triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<btCollisionShape> make_shape(glm::vec3 scale, bool for_dynamic_body) const override;
};

// A capsule along one of the object's axes.
class CapsuleCollider final : public Collider {
public:
    // Radius of the rounded ends, metres.
    float radius = 0.5f;
    // Total length from end to end, metres, ends included (at least 2 x radius).
    float height = 2.0f;
    // The long axis: 0 = X, 1 = Y, 2 = Z.
    int direction = 1;

    void append_triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<btCollisionShape> make_shape(glm::vec3 scale, bool for_dynamic_body) const override;
};

// A triangle mesh given in content (static scenery, terrain pieces). On a dynamic
// body the mesh collides as the convex hull of its vertices.
class MeshCollider final : public Collider {
public:
    // Vertex positions, metres, object space.
    std::vector<glm::vec3> vertices;
    // Three vertex indices per triangle. Triangles with an index out of range are
    // left out (reported once when the shape is built).
    std::vector<int> triangles;

    void append_triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<btCollisionShape> make_shape(glm::vec3 scale, bool for_dynamic_body) const override;

private:
    // Triangles whose indices are all valid, and whether a problem was reported.
    std::vector<int> valid_triangles() const;
};

// A height field for terrain: `columns` x `rows` height samples `spacing` metres
// apart, starting at the object's origin (plus `center`) and running along +X and
// +Z. Terrain is walkable for the navigation mesh unless `navigable` is off.
//
// The heights are listed (`heights`) or made by a recipe (`generator`, see
// terrain_recipe.h), never both. Content:
//   {"type": "TerrainCollider", "columns": 129, "rows": 129, "spacing": 2,
//    "center": [-128, 0, -128], "generator": {"kind": "dunes", "seed": 7, ...}}
class TerrainCollider final : public Collider {
public:
    // Number of samples along X and along Z, at least 2 each.
    int columns = 2;
    int rows = 2;
    // Distance between neighbouring samples, metres.
    float spacing = 1.0f;
    // Heights in metres, row by row (X fastest), `columns` x `rows` values. Empty
    // means flat ground at height 0 (or the recipe's). A list of another length, a
    // grid under 2 x 2 or over `max_samples`, or a height that is not a number is
    // reported and the terrain is flat.
    std::vector<float> heights;
    // A recipe for the heights; empty (no `kind`) when they are listed. A recipe
    // with a problem, or one given beside listed heights, is reported (when the
    // content is read, and once when the terrain is built) and the terrain is flat.
    TerrainRecipe generator;
    // Whether the navigation mesh is built on this terrain. Scenery ground that no
    // agent walks (a ride's valley, a menu's backdrop) turns it off: building the
    // mesh over a large terrain takes a good part of a second at each scene load.
    bool navigable = true;

    void append_triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<btCollisionShape> make_shape(glm::vec3 scale, bool for_dynamic_body) const override;
    bool shape_in_pieces() const override { return true; }

    // At most this many samples (columns x rows); larger terrain is flat (reported).
    static constexpr long long max_samples = 4097LL * 4097LL;
    // The collision surface is made of square tiles of this many cells a side, larger
    // where that would put more than `max_tiles_across` tiles along the terrain.
    static constexpr int tile_cells = 16;
    static constexpr int max_tiles_across = 16;

    // The samples in use: `heights`, the recipe's, or flat ground when the grid,
    // `heights` or the recipe is wrong (reported once). Computed again only when a
    // field has changed; the reference is valid until the next call.
    const std::vector<float>& samples() const;
    // Height of the ground at object-space (x, z) (the space of `center`), metres,
    // between the samples as the collision surface runs; nothing outside the grid.
    std::optional<float> height_at(float x, float z) const;

private:
    struct Grid {
        int columns = 2, rows = 2;
        float step_x = 1.0f, step_z = 1.0f; // metres between samples
    };
    Grid grid() const;
    // What the samples were last computed from.
    struct Inputs {
        int columns = 0, rows = 0;
        float spacing = 0.0f;
        glm::vec2 origin{0.0f};
        std::vector<float> heights;
        TerrainRecipe generator;
        bool operator==(const Inputs&) const = default;
    };

    mutable std::vector<float> m_samples;      // the cache behind samples()
    mutable std::optional<Inputs> m_inputs;     // what m_samples was made from
    mutable std::vector<float> m_shape_samples; // the tiles' samples, read in place by the Bullet shape
    mutable bool m_reported = false;
};

} // namespace engine
