#pragma once
// The physics world of the current scene (Bullet), an engine service.
//
// Colliders and bodies add themselves when they start running and remove
// themselves when they stop, so the world always holds exactly the running physics
// components of the scene (and of objects kept across scene loads). Each physics
// step of the frame loop:
//   1. the world catches up with the scene: new, removed or changed components;
//      static colliders and kinematic bodies move to their transforms; dynamic
//      bodies whose transform game code moved are teleported there;
//   2. one Bullet step of the fixed step time (time scale 0: no steps at all);
//   3. dynamic bodies write their pose back to their transforms; wheels find the
//      ground;
//   4. trigger and collision contacts that began in this step are delivered to the
//      running behaviours of both objects (and of the objects of their bodies),
//      each call guarded.
//
// Ray casts catch the world up with the scene at the first ray cast of each frame
// and after every structural change (a collider added, removed or changed), so an
// object created or moved earlier in the frame is hit where it is. Objects moved
// between two ray casts of the same frame are seen at the next frame.

#include "engine/core/service.h"
#include "engine/physics/physics.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {

class Engine;
class RigidBody;

class PhysicsWorld final : public Service {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The current engine's world; null when no engine or no physics is running.
    static PhysicsWorld* current();

    // World gravity, metres per second squared. Default (0, -9.81, 0).
    glm::vec3 gravity() const;
    void set_gravity(glm::vec3 gravity);

    // See Physics::raycast. `ignore`, when set, is a body whose colliders the ray
    // passes through (a wheel's own vehicle).
    bool raycast(glm::vec3 origin, glm::vec3 direction, float max_distance, RaycastHit& hit,
                 uint32_t layer_mask = all_layers, const RigidBody* ignore = nullptr);

    // Every collider in the world (running), in no particular order.
    std::vector<Collider*> colliders() const;
    size_t collider_count() const;
    size_t body_count() const;

    // Brings the Bullet world up to date with the scene now (step 1 above).
    void sync();

    // Service hooks.
    void physics_step(float fixed_delta) override;
    void scene_unloading() override;

    // Component plumbing (Collider, RigidBody).
    void add_collider(Collider& collider);
    void remove_collider(Collider& collider);
    void collider_changed(Collider& collider);
    void add_body(RigidBody& body);
    void remove_body(RigidBody& body);
    void body_changed(RigidBody& body);
    void apply_velocity(RigidBody& body, glm::vec3 linear, glm::vec3 angular, bool set_linear, bool set_angular);
    void apply_impulse_velocity(RigidBody& body, glm::vec3 velocity_change);
    // False while the body has not been built yet (the component keeps its motion).
    bool body_velocity(const RigidBody& body, glm::vec3& linear, glm::vec3& angular) const;
    bool body_sleeping(const RigidBody& body) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace engine
