#include "engine/physics/physics_world.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/service_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shapes.h"
#include "engine/physics/wheel_collider.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace engine {

ENGINE_SERVICE(PhysicsWorld, 40) { return std::make_unique<PhysicsWorld>(engine); }

namespace internal {

struct BodyEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    // The body the collider belongs to: a compound child of it (solid colliders)
    // or a separate object that follows it (triggers). Null for static colliders.
    BodyEntry* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    // The collider's own Bullet object: static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    // A static collider whose shape comes in pieces (Collider::shape_in_pieces)
    // stands in the world as one object per piece: `object` holds the first, `more`
    // the others, and each sits at its offset in the collider's frame. `shape` still
    // owns them all.
    struct Piece {
        std::unique_ptr<btCollisionObject> object;
        btTransform offset;
    };
    btTransform first_offset = btTransform::getIdentity();
    std::vector<Piece> more;
    glm::vec3 built_scale{0.0f};
    glm::vec3 last_position{0.0f};
    glm::quat last_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The object's ancestors when the collider was attached (see ancestry_of): a
    // new parent anywhere up the hierarchy may mean a new body.
    uint64_t seen_ancestry = 0;
    // The transform chain's changes and the collider's `center` at the catch-up's
    // last look (see changes_of; 0: look again).
    uint64_t seen_changes = 0;
    glm::vec3 seen_center{0.0f};
    // Where the entry sits in the world's list of colliders.
    size_t slot = 0;
    bool attached = false;
    bool needs_rebuild = true;
    // Kept out of Bullet altogether: a query-only trigger, which no contact and no
    // ray cast ever meets (game code reads its shape itself).
    bool outside = false;
    // The collider's `contact_layers` when it was attached.
    uint32_t contact_layers = all_layers;
    WheelCollider* wheel = nullptr;
};

struct BodyEntry {
    RigidBody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    // Compound child i is children[i].
    std::vector<ColliderEntry*> children;
    // Every collider that belongs to the body (solid children and triggers).
    std::vector<ColliderEntry*> owned;
    bool in_world = false;
    bool needs_rebuild = true;
    // The pose last written to (or taken from) the transform: a transform that no
    // longer matches it has been moved by game code.
    glm::vec3 written_position{0.0f};
    glm::quat written_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity_before_step{0.0f};
    // What the compound's colliders meet between them (their `contact_layers`).
    uint32_t contact_layers = all_layers;
    // The body transform chain's changes when its pose was last read or written
    // (see changes_of; 0: look again).
    uint64_t seen_changes = 0;
    // Where the entry sits in the world's list of bodies.
    size_t slot = 0;
    bool dynamic() const { return !body->kinematic; }
};

} // namespace internal

using internal::BodyEntry;
using internal::ColliderEntry;

namespace {

// Bullet's user index on our objects says what the user pointer is.
constexpr int tag_collider = 1;
constexpr int tag_body = 2;

// Broadphase groups. A pair is considered when each side's group is in the other's
// mask; the table keeps static-static pairs (and kinematic-static solids) out, so
// events need a body on at least one side.
constexpr int group_static = 1 << 6;
constexpr int group_static_trigger = 1 << 7;
constexpr int group_dynamic = 1 << 8;
constexpr int group_kinematic = 1 << 9;
constexpr int group_body_trigger = 1 << 10;
// Query-only solids: in the world for ray casts, in no pair at all.
constexpr int group_query = 1 << 11;

int mask_for(int group)
{
    switch (group) {
    case group_static:
        return group_dynamic | group_body_trigger;
    case group_static_trigger:
        return group_dynamic | group_kinematic | group_body_trigger;
    case group_dynamic:
        return group_static | group_static_trigger | group_dynamic | group_kinematic | group_body_trigger;
    case group_kinematic:
        return group_dynamic | group_static_trigger | group_body_trigger;
    case group_query:
        return 0;
    default: // group_body_trigger
        return group_static | group_static_trigger | group_dynamic | group_kinematic | group_body_trigger;
    }
}

// A contact counts once its closest points are this close (metres).
constexpr float contact_slop = 0.005f;
// Rays longer than this are cut (an "endless" ray).
constexpr float max_ray_length = 100000.0f;
// The first leg of a ray cast (metres); see PhysicsWorld::raycast.
constexpr float ray_leg = 40.0f;

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

btTransform pose(glm::vec3 position, glm::quat rotation) { return btTransform(bt(rotation), bt(position)); }

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(glm::quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

bool same_pose(glm::vec3 p0, glm::quat r0, glm::vec3 p1, glm::quat r1)
{
    return glm::all(glm::lessThanEqual(glm::abs(p0 - p1), glm::vec3(1e-5f))) && std::fabs(glm::dot(r0, r1)) > 1.0f - 1e-7f;
}

glm::vec3 world_scale(const Transform& t)
{
    glm::vec3 s = glm::abs(t.lossy_scale());
    return glm::vec3(std::isfinite(s.x) ? s.x : 1.0f, std::isfinite(s.y) ? s.y : 1.0f, std::isfinite(s.z) ? s.z : 1.0f);
}

// The world pose of a collider's shape: its object's pose moved by `center`.
void collider_pose(const Collider& c, glm::vec3 scale, glm::vec3& position, glm::quat& rotation)
{
    const Transform& t = c.transform();
    rotation = t.rotation();
    position = t.position() + rotation * (c.center * scale);
}

// The chain of a transform's ancestors, as one number that changes when any of them
// is re-parented (the hierarchy above decides which body a collider belongs to).
uint64_t ancestry_of(const Transform& t)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (const Transform* p = t.parent(); p; p = p->parent())
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 0x100000001b3ull;
    return h;
}

// The changes of a transform and of each of its ancestors (Transform::changes), as
// one number: while it is the same, no write anywhere up the chain, nor a new parent,
// has moved, turned or scaled the transform.
uint64_t changes_of(const Transform& t)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (const Transform* p = &t; p; p = p->parent()) {
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 0x100000001b3ull;
        h = (h ^ p->changes()) * 0x100000001b3ull;
    }
    return h | 1; // never 0, which means "not seen"
}

uint64_t key_of(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }

struct PairHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& p) const
    {
        return static_cast<size_t>((p.first * 0x9e3779b97f4a7c15ull) ^ (p.second + (p.second << 6) + (p.second >> 2)));
    }
};

std::pair<uint64_t, uint64_t> pair_key(ObjectId a, ObjectId b)
{
    uint64_t x = key_of(a), y = key_of(b);
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

// Whether `layer` (GameObject::layer) is among the layers of `mask`.
bool layer_in(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

bool layer_selected(const Collider& c, uint32_t mask)
{
    return mask == all_layers || layer_in(c.game_object().layer(), mask);
}

// The object whose body a Bullet object moves with: a body's own object, or the
// body object of a trigger attached to one. Null for static colliders.
const Transform* body_transform_of(const btBroadphaseProxy* proxy)
{
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == tag_body)
        return &static_cast<const BodyEntry*>(object->getUserPointer())->body->transform();
    if (object->getUserIndex() == tag_collider)
        if (auto* c = static_cast<const ColliderEntry*>(object->getUserPointer()); c->owner)
            return &c->owner->body->transform();
    return nullptr;
}

// The layers a Bullet object meets (its collider's or its compound's
// `contact_layers`), and the object whose layer it stands on.
uint32_t contact_layers_of(const btBroadphaseProxy* proxy, const GameObject*& on)
{
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == tag_body) {
        auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
        on = &b->body->game_object();
        return b->contact_layers;
    }
    if (object->getUserIndex() == tag_collider) {
        auto* c = static_cast<const ColliderEntry*>(object->getUserPointer());
        on = &c->collider->game_object();
        return c->contact_layers;
    }
    on = nullptr;
    return all_layers;
}

// The group table, and two rules on top: each side's object layer must be among the
// other's contact layers (read only when one side narrows them: most meet all), and
// the bodies of one character (a ragdoll's bones under a simulated root, a bite
// zone riding on its animal) never touch each other, so a character does not push
// itself apart or report its own parts.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const GameObject *on_a = nullptr, *on_b = nullptr;
        const uint32_t meets_a = contact_layers_of(a, on_a);
        const uint32_t meets_b = contact_layers_of(b, on_b);
        if ((meets_a & meets_b) != all_layers) {
            const int layer_a = on_a ? on_a->layer() : 0, layer_b = on_b ? on_b->layer() : 0;
            if (!layer_in(layer_b, meets_a) || !layer_in(layer_a, meets_b))
                return false;
        }
        const Transform* ta = body_transform_of(a);
        const Transform* tb = body_transform_of(b);
        return !(ta && tb && (ta->is_child_of(*tb) || tb->is_child_of(*ta)));
    }
};

} // namespace

// Broadphase boxes with room to move. A moving shape's box is set this much larger
// than the shape (metres), and reaches this many steps of its travel ahead; it is
// left alone while the shape stays inside it. A shape walking a metre a second then
// joins the pair search every dozen steps or so, not every step, while contacts are
// still decided by the shapes themselves.
constexpr float box_slack = 0.2f;
constexpr float box_lead_steps = 6.0f;
// A move longer than this in one step (metres) is a teleport: no lead.
constexpr float box_max_lead = 2.0f;

// Bullet's world, but a step refreshes the broadphase boxes of the moving bodies
// only: colliders without a body and kinematic bodies are put there by the
// catch-up when they have moved (or changed), and the rest of the scene has not.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // The length of the step under way, seconds (for the boxes' lead).
    float step_time = 0.0f;

    void updateAabbs() override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive() && !body->isKinematicObject())
                refresh_box(*body, body->getLinearVelocity() * step_time);
        }
    }

    // Puts `object`'s broadphase box round its shape again when the shape has left
    // it, with slack and a lead along `travel` (its move over one step, metres).
    void refresh_box(btCollisionObject& object, btVector3 travel)
    {
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (!proxy)
            return;
        btVector3 low, high;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
        if (object.getInternalType() == btCollisionObject::CO_RIGID_BODY && !object.isStaticOrKinematicObject()) {
            // Where the body was at the start of the step, as Bullet's own refresh does.
            btVector3 low2, high2;
            object.getCollisionShape()->getAabb(object.getInterpolationWorldTransform(), low2, high2);
            low.setMin(low2);
            high.setMax(high2);
        }
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        low -= threshold;
        high += threshold;
        if (!object.isStaticObject() && !((high - low).length2() < btScalar(1e12))) {
            updateSingleAabb(&object); // broken or huge: Bullet reports and parks it
            return;
        }
        const btVector3& have_low = proxy->m_aabbMin;
        const btVector3& have_high = proxy->m_aabbMax;
        if (have_low.x() <= low.x() && have_low.y() <= low.y() && have_low.z() <= low.z() &&
            have_high.x() >= high.x() && have_high.y() >= high.y() && have_high.z() >= high.z())
            return;
        const bool teleport = !(travel.length2() < box_max_lead * box_max_lead);
        for (int axis = 0; axis < 3; ++axis) {
            const float lead = teleport ? 0.0f : travel[axis] * box_lead_steps;
            low[axis] -= box_slack + std::max(-lead, 0.0f);
            high[axis] += box_slack + std::max(lead, 0.0f);
        }
        getBroadphase()->setAabb(proxy, low, high, getDispatcher());
    }
};

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(e)
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getPairCache()->setOverlapFilterCallback(&pair_filter);
        // New pairs are looked for once a step, the tree of the boxes that moved
        // lately against itself and against the tree of the rest, instead of round
        // each box as the catch-up moves it: a herd moves hundreds of boxes a step.
        broadphase.m_deferedcollide = true;
    }
    ~Impl()
    {
        // Bullet's world must not outlive the objects in it, nor see them freed.
        for (auto& [id, body] : bodies)
            if (body->in_world)
                world.removeRigidBody(body->rigid.get());
        for (auto& [id, c] : colliders) {
            if (c->object)
                world.removeCollisionObject(c->object.get());
            for (ColliderEntry::Piece& piece : c->more)
                world.removeCollisionObject(piece.object.get());
        }
    }

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter pair_filter; // outlives the world that calls it
    StepWorld world{&dispatcher, &broadphase, &solver, &config};

    std::unordered_map<uint64_t, std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<uint64_t, std::unique_ptr<BodyEntry>> bodies;
    // The same entries packed for the per-step walks, in the order they joined.
    std::vector<ColliderEntry*> collider_list;
    std::vector<BodyEntry*> body_list;
    std::vector<ColliderEntry*> wheels;
    bool structure_dirty = false;
    // Set when a scene unloads: every pair was dropped at once, so the boxes that
    // stay are put back into the pair search at the next catch-up.
    bool search_again = false;
    // The entries the next catch-up looks at again (keys: one removed meanwhile is
    // not found and passed over). Only these are revisited, not the whole world.
    std::vector<uint64_t> dirty_colliders;
    std::vector<uint64_t> dirty_bodies;
    // The frame of the latest catch-up made for a ray cast.
    uint64_t query_frame = ~0ull;
    // Contacts (collider pairs) of the latest step, and the set the next step fills.
    std::unordered_set<std::pair<uint64_t, uint64_t>, PairHash> contacts, contacts_now;
    // Colliders that left the world since the latest step: a contact of theirs in
    // the next step is a new one (one switched off and on again while touching).
    std::unordered_set<uint64_t> left_since_step;

    // ---- structure ----

    void mark(ColliderEntry& c)
    {
        c.needs_rebuild = true;
        dirty_colliders.push_back(key_of(c.collider->id()));
        structure_dirty = true;
    }

    void mark(BodyEntry& b)
    {
        b.needs_rebuild = true;
        dirty_bodies.push_back(key_of(b.body->id()));
        structure_dirty = true;
    }

    // The colliders on and below `object`, whose body may have changed.
    void look_again_below(GameObject& object)
    {
        for (Collider* c : object.get_components_in_children<Collider>(ChildSearch::IncludeInactive))
            if (c->entry()) {
                dirty_colliders.push_back(key_of(c->id()));
                structure_dirty = true;
            }
    }

    BodyEntry* owner_of(const Collider& c) const
    {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            if (auto* body = t->game_object().get_component<RigidBody>(); body && body->entry())
                return body->entry();
        return nullptr;
    }

    void take_out_of_world(BodyEntry& b)
    {
        if (b.in_world) {
            world.removeRigidBody(b.rigid.get());
            b.in_world = false;
        }
        mark(b);
    }

    void detach(ColliderEntry& c)
    {
        if (c.object) {
            world.removeCollisionObject(c.object.get());
            c.object.reset();
        }
        for (ColliderEntry::Piece& piece : c.more)
            world.removeCollisionObject(piece.object.get());
        c.more.clear();
        c.first_offset.setIdentity();
        if (c.owner && std::find(c.owner->children.begin(), c.owner->children.end(), &c) != c.owner->children.end()) {
            // The body's shape is, or holds, this one: take the body out until it is rebuilt.
            take_out_of_world(*c.owner);
            std::erase(c.owner->children, &c);
        }
        if (c.owner)
            std::erase(c.owner->owned, &c);
        c.shape.reset();
        c.owner = nullptr;
        c.attached = false;
    }

    void attach(ColliderEntry& c, BodyEntry* owner)
    {
        Collider& col = *c.collider;
        c.attached = true;
        c.needs_rebuild = false;
        c.outside = col.query_only && col.is_trigger;
        if (c.outside)
            return; // no body to belong to, no shape to build
        c.owner = owner;
        if (owner)
            owner->owned.push_back(&c);
        c.seen_ancestry = ancestry_of(col.transform());
        c.seen_changes = 0;
        c.built_scale = world_scale(col.transform());
        c.contact_layers = col.contact_layers;
        const bool solid_child = owner && !col.is_trigger && !col.query_only;
        c.shape = col.make_shape(c.built_scale, solid_child && owner->dynamic());
        if (!c.shape)
            return; // wheels, empty meshes: nothing to collide with
        if (solid_child) {
            owner->children.push_back(&c);
            take_out_of_world(*owner);
            return;
        }
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserPointer(&c);
        c.object->setUserIndex(tag_collider);
        int flags = 0, group = 0;
        if (col.query_only) {
            // Followed like a static collider wherever it is, body or not.
            flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            group = group_query;
            c.object->setActivationState(ISLAND_SLEEPING);
        } else if (col.is_trigger) {
            flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                    (owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
            group = owner ? group_body_trigger : group_static_trigger;
            c.object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            flags = btCollisionObject::CF_STATIC_OBJECT;
            group = group_static;
            c.object->setActivationState(ISLAND_SLEEPING);
        }
        c.object->setCollisionFlags(flags);
        collider_pose(col, c.built_scale, c.last_position, c.last_rotation);
        if (!finite(c.last_position) || !finite(c.last_rotation)) {
            c.last_position = glm::vec3(0.0f);
            c.last_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
        if (!owner && !col.is_trigger && col.shape_in_pieces() && c.shape->isCompound() &&
            static_cast<btCompoundShape&>(*c.shape).getNumChildShapes() > 1) {
            auto& pieces = static_cast<btCompoundShape&>(*c.shape);
            for (int i = 0; i < pieces.getNumChildShapes(); ++i) {
                btCollisionObject* object = c.object.get();
                if (i == 0) {
                    c.first_offset = pieces.getChildTransform(0);
                } else {
                    c.more.push_back({std::make_unique<btCollisionObject>(), pieces.getChildTransform(i)});
                    object = c.more.back().object.get();
                    object->setUserPointer(&c);
                    object->setUserIndex(tag_collider);
                    object->setActivationState(c.object->getActivationState());
                    object->setCollisionFlags(flags);
                }
                object->setCollisionShape(pieces.getChildShape(i));
            }
        }
        place(c, pose(c.last_position, c.last_rotation));
        world.addCollisionObject(c.object.get(), group, mask_for(group));
        for (ColliderEntry::Piece& piece : c.more)
            world.addCollisionObject(piece.object.get(), group, mask_for(group));
    }

    // Puts a collider's Bullet object (and its other pieces) at `at`, its frame in
    // the world.
    static void place(ColliderEntry& c, const btTransform& at)
    {
        if (c.more.empty()) {
            c.object->setWorldTransform(at); // not in pieces: the collider's own frame
            return;
        }
        c.object->setWorldTransform(at * c.first_offset);
        for (ColliderEntry::Piece& piece : c.more)
            piece.object->setWorldTransform(at * piece.offset);
    }

    void rebuild_body(BodyEntry& b)
    {
        RigidBody& rb = *b.body;
        // The motion carries over: from the old Bullet body, or what the component
        // kept while it had none.
        const glm::vec3 linear = rb.velocity();
        const glm::vec3 angular = rb.angular_velocity();
        if (b.in_world) {
            world.removeRigidBody(b.rigid.get());
            b.in_world = false;
        }
        b.needs_rebuild = false;
        b.seen_changes = 0;

        const Transform& t = rb.transform();
        b.written_position = t.position();
        b.written_rotation = t.rotation();
        if (!finite(b.written_position) || !finite(b.written_rotation)) {
            b.written_position = glm::vec3(0.0f);
            b.written_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
        const btTransform body_pose = pose(b.written_position, b.written_rotation);
        const btTransform inverse = body_pose.inverse();

        b.rigid.reset(); // before the compound it refers to
        b.compound = std::make_unique<btCompoundShape>();
        b.contact_layers = b.children.empty() ? all_layers : 0u;
        for (ColliderEntry* c : b.children) {
            b.contact_layers |= c->contact_layers;
            glm::vec3 p;
            glm::quat q;
            collider_pose(*c->collider, c->built_scale, p, q);
            btTransform local = finite(p) && finite(q) ? inverse * pose(p, q) : btTransform::getIdentity();
            b.compound->addChildShape(local, c->shape.get());
        }

        const bool dynamic = b.dynamic();
        const float mass = dynamic ? (rb.mass > 0.0f && std::isfinite(rb.mass) ? rb.mass : 0.001f) : 0.0f;
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (dynamic) {
            if (b.children.empty())
                inertia = btVector3(1.0f, 1.0f, 1.0f) * (0.4f * mass * 0.25f); // a 0.5 m ball
            else
                b.compound->calculateLocalInertia(mass, inertia);
        }
        // A body of one convex collider on its own object, not offset, collides as
        // that shape itself: a compound costs Bullet an extra pass over its children
        // in every pair, and a herd's bodies are nearly all of this kind. (The
        // compound still gives the inertia, so the motion is the same either way.)
        btCollisionShape* shape = b.compound.get();
        if (b.children.size() == 1) {
            const ColliderEntry& only = *b.children.front();
            if (&only.collider->game_object() == &rb.game_object() && only.collider->center == glm::vec3(0.0f) &&
                only.shape->isConvex())
                shape = only.shape.get();
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_linearDamping = std::clamp(rb.drag, 0.0f, 1.0f);
        info.m_angularDamping = std::clamp(rb.angular_drag, 0.0f, 1.0f);
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setWorldTransform(body_pose);
        b.rigid->setInterpolationWorldTransform(body_pose);
        b.rigid->setUserPointer(&b);
        b.rigid->setUserIndex(tag_body);
        int group = group_dynamic;
        if (!dynamic) {
            b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.rigid->setActivationState(DISABLE_DEACTIVATION);
            group = group_kinematic;
        }
        if (!rb.use_gravity)
            b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        world.addRigidBody(b.rigid.get(), group, mask_for(group));
        b.in_world = true;
        if (!rb.use_gravity)
            b.rigid->setGravity(btVector3(0.0f, 0.0f, 0.0f));
        apply_constraints(b);
        if (dynamic) {
            b.rigid->setLinearVelocity(bt(linear));
            b.rigid->setAngularVelocity(bt(angular));
            b.rigid->activate(true);
        }
    }

    void apply_constraints(BodyEntry& b)
    {
        const RigidbodyConstraints c = b.body->constraints;
        auto free = [&](RigidbodyConstraints f) { return has_flag(c, f) ? 0.0f : 1.0f; };
        b.rigid->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                           free(RigidbodyConstraints::FreezePositionY),
                                           free(RigidbodyConstraints::FreezePositionZ)));
        b.rigid->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                            free(RigidbodyConstraints::FreezeRotationY),
                                            free(RigidbodyConstraints::FreezeRotationZ)));
    }

    void reconcile()
    {
        // Rebuilding can mark further work (a collider's new scale), so go round
        // until nothing is left; each round settles at least every entry it saw.
        for (int round = 0; structure_dirty && round < 4; ++round) {
            structure_dirty = false;
            std::vector<uint64_t> keys;
            keys.swap(dirty_colliders);
            for (uint64_t key : keys) {
                auto it = colliders.find(key);
                if (it == colliders.end())
                    continue;
                ColliderEntry* c = it->second.get();
                // An entry kept outside Bullet belongs to no body.
                BodyEntry* owner = c->outside && !c->needs_rebuild ? nullptr : owner_of(*c->collider);
                if (!c->attached || c->needs_rebuild || owner != c->owner) {
                    detach(*c);
                    attach(*c, owner);
                }
            }
            keys.clear();
            keys.swap(dirty_bodies);
            for (uint64_t key : keys)
                if (auto it = bodies.find(key); it != bodies.end() && it->second->needs_rebuild)
                    rebuild_body(*it->second);
            structure_dirty = !dirty_colliders.empty() || !dirty_bodies.empty();
        }
    }

    // Drops every pair in one pass. Bullet takes a pair out when either object
    // leaves, by a pass over all the pairs for each object that goes: a scene of
    // thousands of colliders would unload in time that grows with its square.
    void drop_all_pairs()
    {
        struct DropAll final : btOverlapCallback {
            bool processOverlap(btBroadphasePair&) override { return true; }
        } drop;
        world.getPairCache()->processAllOverlappingPairs(&drop, &dispatcher);
        search_again = true;
    }

    // Puts every box in the world back among those the next step's pair search
    // looks at (their pairs were dropped while they stayed where they are).
    void search_all_again()
    {
        search_again = false;
        auto again = [&](btCollisionObject& object) {
            if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
                broadphase.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, &dispatcher);
        };
        for (ColliderEntry* c : collider_list) {
            if (c->object)
                again(*c->object);
            for (ColliderEntry::Piece& piece : c->more)
                again(*piece.object);
        }
        for (BodyEntry* b : body_list)
            if (b->in_world)
                again(*b->rigid);
    }

    // Step 1 of a physics step (see the header). `dt` > 0 also gives kinematic
    // bodies the velocity of their move, so they push what they run into.
    void catch_up()
    {
        reconcile();
        if (search_again)
            search_all_again();
        // The entries, their colliders and their transforms lie all over the heap:
        // each is asked for a few colliders ahead of its turn.
        const size_t count = collider_list.size();
        for (size_t i = 0; i < count; ++i) {
            if (i + 8 < count)
                __builtin_prefetch(collider_list[i + 8]);
            if (i + 4 < count) {
                const Collider* ahead = collider_list[i + 4]->collider;
                __builtin_prefetch(ahead);
                __builtin_prefetch(&ahead->transform());
            }
            ColliderEntry* c = collider_list[i];
            if (c->outside)
                continue;
            const Collider& col = *c->collider;
            // Nothing written up the chain since the last look: most colliders of a
            // scene, and every one at the second look within a frame.
            const uint64_t changes = changes_of(col.transform());
            if (changes == c->seen_changes && col.center == c->seen_center)
                continue;
            if (ancestry_of(col.transform()) != c->seen_ancestry) {
                mark(*c);
                continue;
            }
            c->seen_changes = changes;
            c->seen_center = col.center;
            if (!c->object)
                continue;
            glm::vec3 scale = world_scale(col.transform());
            if (scale != c->built_scale) {
                mark(*c);
                continue;
            }
            glm::vec3 p;
            glm::quat q;
            collider_pose(col, scale, p, q);
            // A transform broken by game code (not a number) leaves the shape where it was.
            if (!finite(p) || !finite(q) || same_pose(p, q, c->last_position, c->last_rotation))
                continue;
            const glm::vec3 travel = p - c->last_position;
            c->last_position = p;
            c->last_rotation = q;
            place(*c, pose(p, q));
            world.refresh_box(*c->object, bt(travel));
            for (ColliderEntry::Piece& piece : c->more)
                world.refresh_box(*piece.object, bt(travel));
        }
        for (size_t i = 0; i < body_list.size(); ++i) {
            if (i + 4 < body_list.size())
                __builtin_prefetch(&body_list[i + 4]->body->transform());
            BodyEntry* b = body_list[i];
            if (!b->in_world)
                continue;
            const Transform& t = b->body->transform();
            const uint64_t changes = changes_of(t);
            if (changes == b->seen_changes)
                continue;
            b->seen_changes = changes;
            glm::vec3 p = t.position();
            glm::quat q = t.rotation();
            if (!finite(p) || !finite(q) || same_pose(p, q, b->written_position, b->written_rotation))
                continue;
            const glm::vec3 travel = p - b->written_position;
            b->written_position = p;
            b->written_rotation = q;
            b->rigid->setWorldTransform(pose(p, q));
            if (b->dynamic()) {
                // Moved by game code: a teleport.
                b->rigid->setInterpolationWorldTransform(pose(p, q));
                b->rigid->activate(true);
            }
            world.refresh_box(*b->rigid, bt(travel));
        }
        reconcile();
    }

    ColliderEntry* collider_at(const btCollisionObject* object, int child) const
    {
        if (object->getUserIndex() == tag_collider)
            return static_cast<ColliderEntry*>(object->getUserPointer());
        if (object->getUserIndex() != tag_body)
            return nullptr;
        auto* b = static_cast<BodyEntry*>(object->getUserPointer());
        if (b->children.empty())
            return nullptr;
        if (child < 0 || child >= static_cast<int>(b->children.size()))
            child = 0;
        return b->children[static_cast<size_t>(child)];
    }

    glm::vec3 velocity_of(const ColliderEntry& c) const
    {
        return c.owner ? c.owner->velocity_before_step : glm::vec3(0.0f);
    }

    struct PendingEvent {
        Ref<Collider> a, b;
        bool trigger = false;
        glm::vec3 point{0.0f};
        glm::vec3 normal_on_b{0.0f}; // from b toward a
        glm::vec3 velocity_a{0.0f}, velocity_b{0.0f};
    };

    std::vector<PendingEvent> collect_contacts()
    {
        std::vector<PendingEvent> events;
        auto& now = contacts_now;
        now.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int n = m->getNumContacts();
            int best = -1;
            for (int k = 0; k < n; ++k)
                if (m->getContactPoint(k).getDistance() <= contact_slop &&
                    (best < 0 || m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()))
                    best = k;
            if (best < 0)
                continue;
            const btManifoldPoint& pt = m->getContactPoint(best);
            ColliderEntry* a = collider_at(m->getBody0(), pt.m_index0);
            ColliderEntry* b = collider_at(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b)
                continue;
            auto key = pair_key(a->collider->id(), b->collider->id());
            if (!now.insert(key).second)
                continue;
            if (contacts.count(key) &&
                (left_since_step.empty() || (!left_since_step.count(key.first) && !left_since_step.count(key.second))))
                continue;
            PendingEvent e;
            e.a = a->collider;
            e.b = b->collider;
            e.trigger = a->collider->is_trigger || b->collider->is_trigger;
            e.point = gl(pt.getPositionWorldOnB());
            e.normal_on_b = gl(pt.m_normalWorldOnB);
            e.velocity_a = velocity_of(*a);
            e.velocity_b = velocity_of(*b);
            events.push_back(std::move(e));
        }
        contacts.swap(now);
        left_since_step.clear();
        return events;
    }

    // The running behaviours that hear about a contact of `c`: those on its object,
    // and those on its body's object when the body sits on a parent.
    static std::vector<Ref<Behaviour>> listeners(Collider& c)
    {
        std::vector<Ref<Behaviour>> out;
        for (Behaviour* b : c.game_object().get_components<Behaviour>())
            out.emplace_back(b);
        if (RigidBody* body = c.attached_body(); body && &body->game_object() != &c.game_object())
            for (Behaviour* b : body->game_object().get_components<Behaviour>())
                out.emplace_back(b);
        return out;
    }

    static void deliver(Collider& receiver, Collider& other, const PendingEvent& e, bool receiver_is_a)
    {
        Collision collision;
        collision.collider = &other;
        collision.point = e.point;
        collision.normal = receiver_is_a ? e.normal_on_b : -e.normal_on_b;
        collision.relative_velocity = receiver_is_a ? e.velocity_a - e.velocity_b : e.velocity_b - e.velocity_a;
        for (const Ref<Behaviour>& ref : listeners(receiver)) {
            Behaviour* b = ref.get();
            if (!b || !b->is_active_and_enabled())
                continue;
            if (!other.entry())
                return; // the other collider left the world during delivery
            if (e.trigger)
                guarded(b, "trigger enter", [&] { b->on_trigger_enter(other); });
            else
                guarded(b, "collision enter", [&] { b->on_collision_enter(collision); });
        }
    }

    void deliver_all(const std::vector<PendingEvent>& events)
    {
        for (const PendingEvent& e : events) {
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b || !a->entry() || !b->entry())
                continue;
            deliver(*a, *b, e, true);
            if (a->entry() && b->entry())
                deliver(*b, *a, e, false);
        }
    }

    void update_wheels(PhysicsWorld& self)
    {
        for (ColliderEntry* c : wheels) {
            WheelCollider& w = *c->wheel;
            const Transform& t = w.transform();
            glm::vec3 scale = world_scale(t);
            glm::vec3 origin;
            glm::quat q;
            collider_pose(w, scale, origin, q);
            glm::vec3 down = -(q * glm::vec3(0.0f, 1.0f, 0.0f));
            float reach = std::fabs(w.radius) * std::max({scale.x, scale.y, scale.z}) + std::fabs(w.suspension_distance);
            RaycastHit hit;
            if (self.raycast(origin, down, reach, hit, all_layers, w.attached_body()))
                w.set_contact(hit.collider, hit.point, hit.normal);
            else
                w.set_contact(nullptr, {}, {});
        }
    }
};

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : m(std::make_unique<Impl>(engine)) { }

PhysicsWorld::~PhysicsWorld()
{
    for (auto& [id, c] : m->colliders)
        c->collider->set_entry(nullptr);
    for (auto& [id, b] : m->bodies)
        b->body->set_entry(nullptr);
}

PhysicsWorld* PhysicsWorld::current()
{
    Engine* e = Engine::current_or_null();
    return e ? e->service<PhysicsWorld>() : nullptr;
}

glm::vec3 PhysicsWorld::gravity() const { return gl(m->world.getGravity()); }

void PhysicsWorld::set_gravity(glm::vec3 g)
{
    m->world.setGravity(bt(g));
    for (auto& [id, b] : m->bodies)
        if (b->in_world && b->body->use_gravity && b->dynamic()) {
            b->rigid->setGravity(bt(g));
            b->rigid->activate(true);
        }
}

std::vector<Collider*> PhysicsWorld::colliders() const
{
    std::vector<Collider*> out;
    out.reserve(m->colliders.size());
    for (auto& [id, c] : m->colliders)
        out.push_back(c->collider);
    return out;
}

size_t PhysicsWorld::collider_count() const { return m->colliders.size(); }
size_t PhysicsWorld::body_count() const { return m->bodies.size(); }

void PhysicsWorld::sync() { m->catch_up(); }

void PhysicsWorld::physics_step(float dt)
{
    if (!(dt > 0.0f))
        return;
    m->catch_up();
    for (BodyEntry* b : m->body_list) {
        if (!b->in_world)
            continue;
        b->velocity_before_step = gl(b->rigid->getLinearVelocity());
        if (!b->dynamic())
            continue;
        glm::vec3 force, velocity_change;
        b->body->take_pending(force, velocity_change);
        if (force != glm::vec3(0.0f) || velocity_change != glm::vec3(0.0f)) {
            b->rigid->applyCentralForce(bt(force));
            b->rigid->setLinearVelocity(b->rigid->getLinearVelocity() + bt(velocity_change));
            b->rigid->activate(true);
        }
    }
    m->world.step_time = dt;
    m->world.stepSimulation(dt, 0);
    for (BodyEntry* b : m->body_list) {
        if (!b->in_world || !b->dynamic() || !b->rigid->isActive())
            continue;
        const btTransform& p = b->rigid->getWorldTransform();
        Transform& t = b->body->transform();
        t.set_position(gl(p.getOrigin()));
        t.set_rotation(gl(p.getRotation()));
        // Read back what the transform made of it, so rounding is not a teleport.
        b->written_position = t.position();
        b->written_rotation = t.rotation();
        b->seen_changes = changes_of(t);
    }
    m->update_wheels(*this);
    m->deliver_all(m->collect_contacts());
}

void PhysicsWorld::scene_unloading()
{
    m->contacts.clear();
    m->left_since_step.clear();
    m->drop_all_pairs();
}

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance, RaycastHit& hit,
                           uint32_t layer_mask, const RigidBody* ignore)
{
    hit = {};
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !std::isfinite(length) || !(max_distance > 0.0f) ||
        !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    max_distance = std::min(max_distance, max_ray_length);
    if (m->structure_dirty || m->query_frame != m->engine.time().frame_count()) {
        m->catch_up();
        m->query_frame = m->engine.time().frame_count();
    }

    const glm::vec3 dir = direction / length;
    const BodyEntry* ignored = ignore ? ignore->entry() : nullptr;

    struct Callback final : btCollisionWorld::RayResultCallback {
        const Impl* impl;
        uint32_t mask;
        const BodyEntry* ignored;
        ColliderEntry* best = nullptr;
        btVector3 normal;

        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() == tag_collider) {
                auto* c = static_cast<const ColliderEntry*>(object->getUserPointer());
                return !c->collider->is_trigger && layer_selected(*c->collider, mask);
            }
            return object->getUserIndex() == tag_body && object->getUserPointer() != ignored;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override
        {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* c = impl->collider_at(r.m_collisionObject, child);
            if (!c || !layer_selected(*c->collider, mask) || r.m_hitFraction >= m_closestHitFraction)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = normal_in_world ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    };
    // Long rays go out in legs, nearest first, each twice as long as the one before:
    // Bullet visits everything along the whole ray (terrain cell by cell), while
    // most shots hit something close.
    // A shape that straddles the end of a leg is found by the leg the ray enters it in.
    Callback callback;
    float start = 0.0f;
    for (float next_leg = ray_leg; start < max_distance; next_leg *= 2.0f) {
        const float leg = std::min(next_leg, max_distance - start);
        callback = Callback{};
        callback.impl = m.get();
        callback.mask = layer_mask;
        callback.ignored = ignored;
        // The exact ray-versus-convex test: the default one is off by millimetres
        // and can miss a small shape near the end of a long ray.
        callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        m->world.rayTest(bt(origin + dir * start), bt(origin + dir * (start + leg)), callback);
        if (callback.best) {
            hit.collider = callback.best->collider;
            hit.distance = start + callback.m_closestHitFraction * leg;
            break;
        }
        start += leg;
    }
    if (!callback.best)
        return false;
    hit.point = origin + dir * hit.distance;
    glm::vec3 n = gl(callback.normal);
    float nl = glm::length(n);
    hit.normal = nl > 0.0f ? n / nl : -dir;
    return true;
}

// ---- component plumbing ----

void PhysicsWorld::add_collider(Collider& collider)
{
    if (collider.entry())
        return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->wheel = dynamic_cast<WheelCollider*>(&collider);
    collider.set_entry(entry.get());
    if (entry->wheel)
        m->wheels.push_back(entry.get());
    ColliderEntry& c = *entry;
    c.slot = m->collider_list.size();
    m->collider_list.push_back(&c);
    m->colliders.emplace(key_of(collider.id()), std::move(entry));
    m->mark(c);
}

void PhysicsWorld::remove_collider(Collider& collider)
{
    ColliderEntry* c = collider.entry();
    if (!c)
        return;
    m->detach(*c);
    if (c->wheel) {
        c->wheel->set_contact(nullptr, {}, {});
        std::erase(m->wheels, c);
    }
    const uint64_t k = key_of(collider.id());
    m->left_since_step.insert(k);
    collider.set_entry(nullptr);
    m->collider_list[c->slot] = m->collider_list.back();
    m->collider_list[c->slot]->slot = c->slot;
    m->collider_list.pop_back();
    m->colliders.erase(k);
    m->structure_dirty = true;
}

void PhysicsWorld::collider_changed(Collider& collider)
{
    if (ColliderEntry* c = collider.entry())
        m->mark(*c);
}

void PhysicsWorld::add_body(RigidBody& body)
{
    if (body.entry())
        return;
    auto entry = std::make_unique<BodyEntry>();
    entry->body = &body;
    body.set_entry(entry.get());
    BodyEntry& b = *entry;
    b.slot = m->body_list.size();
    m->body_list.push_back(&b);
    m->bodies.emplace(key_of(body.id()), std::move(entry));
    m->mark(b);
    m->look_again_below(body.game_object()); // colliders below may now belong to it
}

void PhysicsWorld::remove_body(RigidBody& body)
{
    BodyEntry* b = body.entry();
    if (!b)
        return;
    for (ColliderEntry* c : std::vector<ColliderEntry*>(b->owned)) {
        m->detach(*c);
        m->mark(*c);
    }
    if (b->in_world)
        m->world.removeRigidBody(b->rigid.get());
    body.set_entry(nullptr);
    m->body_list[b->slot] = m->body_list.back();
    m->body_list[b->slot]->slot = b->slot;
    m->body_list.pop_back();
    m->bodies.erase(key_of(body.id()));
    m->structure_dirty = true;
}

void PhysicsWorld::body_changed(RigidBody& body)
{
    if (BodyEntry* b = body.entry()) {
        // Solid colliders are rebuilt too: a mesh collides differently on a
        // simulated body.
        for (ColliderEntry* c : b->owned)
            m->mark(*c);
        m->mark(*b);
    }
}

void PhysicsWorld::apply_velocity(RigidBody& body, glm::vec3 linear, glm::vec3 angular, bool set_linear, bool set_angular)
{
    BodyEntry* b = body.entry();
    if (!b || !b->rigid || !body.entry()->dynamic())
        return; // picked up from the component when the body is built
    if (set_linear)
        b->rigid->setLinearVelocity(bt(linear));
    if (set_angular)
        b->rigid->setAngularVelocity(bt(angular));
    b->rigid->activate(true);
}

void PhysicsWorld::apply_impulse_velocity(RigidBody& body, glm::vec3 velocity_change)
{
    BodyEntry* b = body.entry();
    if (!b || !b->rigid || !b->dynamic()) {
        if (b && !b->rigid) // not built yet: keep it on the component
            body.set_velocity(body.velocity() + velocity_change);
        return;
    }
    b->rigid->setLinearVelocity(b->rigid->getLinearVelocity() + bt(velocity_change));
    b->rigid->activate(true);
}

bool PhysicsWorld::body_velocity(const RigidBody& body, glm::vec3& linear, glm::vec3& angular) const
{
    const BodyEntry* b = body.entry();
    if (!b || !b->rigid)
        return false;
    linear = gl(b->rigid->getLinearVelocity());
    angular = gl(b->rigid->getAngularVelocity());
    return true;
}

bool PhysicsWorld::body_sleeping(const RigidBody& body) const
{
    const BodyEntry* b = body.entry();
    return b && b->rigid && b->dynamic() && !b->rigid->isActive();
}

// ---- the facade ----

bool Physics::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance, RaycastHit& hit, uint32_t layer_mask)
{
    hit = {};
    PhysicsWorld* world = PhysicsWorld::current();
    return world && world->raycast(origin, direction, max_distance, hit, layer_mask);
}

} // namespace engine
