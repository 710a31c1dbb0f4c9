/*
 * Keeps a body's settings and motion on the component and passes them on to the physics world.
 * Setters store the value first, then tell the world if there is one and the body has an entry in
 * it. Reading velocity goes the other way: the world's live value wins, and the stored copy is the
 * fallback. Forces add up here until take_pending hands them over.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/reflection.h"
#include "engine/physics/physics_world.h"

#include <cmath>

namespace engine {

namespace {
bool all_finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

ENGINE_ENUM(RigidbodyConstraints, "RigidbodyConstraints", {"None", RigidbodyConstraints::None},
            {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
            {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
            {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
            {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
            {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
            {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
            {"FreezePosition", RigidbodyConstraints::FreezePosition},
            {"FreezeRotation", RigidbodyConstraints::FreezeRotation}, {"FreezeAll", RigidbodyConstraints::FreezeAll});

ENGINE_REGISTER(RigidBody, "RigidBody")
{
    r.field("mass", &RigidBody::mass);
    r.field("kinematic", &RigidBody::kinematic);
    r.field("use_gravity", &RigidBody::use_gravity);
    r.field("drag", &RigidBody::drag);
    r.field("angular_drag", &RigidBody::angular_drag);
    r.field("constraints", &RigidBody::constraints);
}

RigidBody::~RigidBody() = default;

void RigidBody::changed()
{
    if (auto* world = PhysicsWorld::current(); world && m_entry)
        world->body_changed(*this);
}

void RigidBody::set_kinematic(bool value)
{
    // Setting the same value again does not notify the world; the other setters notify it on every
    // call.
    if (kinematic == value)
        return;
    kinematic = value;
    changed();
}

void RigidBody::set_mass(float kilograms)
{
    mass = kilograms;
    changed();
}

void RigidBody::set_use_gravity(bool use)
{
    use_gravity = use;
    changed();
}

void RigidBody::set_constraints(RigidbodyConstraints value)
{
    constraints = value;
    changed();
}

glm::vec3 RigidBody::velocity() const
{
    glm::vec3 linear, angular;
    // The order of the tests matters: the two vectors are uninitialised until body_velocity
    // returns true, so they are read only then. The stored copy can lag behind a simulated body.
    if (auto* world = PhysicsWorld::current(); world && m_entry && world->body_velocity(*this, linear, angular))
        return linear;
    return m_velocity;
}

void RigidBody::set_velocity(glm::vec3 v)
{
    if (!all_finite(v))
        return; // a broken vector from game code would poison the simulation
    m_velocity = v;
    if (auto* world = PhysicsWorld::current(); world && m_entry)
        world->apply_velocity(*this, v, {}, true, false);
}

glm::vec3 RigidBody::angular_velocity() const
{
    glm::vec3 linear, angular;
    if (auto* world = PhysicsWorld::current(); world && m_entry && world->body_velocity(*this, linear, angular))
        return angular;
    return m_angular_velocity;
}

void RigidBody::set_angular_velocity(glm::vec3 v)
{
    if (!all_finite(v))
        return;
    m_angular_velocity = v;
    if (auto* world = PhysicsWorld::current(); world && m_entry)
        world->apply_velocity(*this, {}, v, false, true);
}

void RigidBody::add_force(glm::vec3 force, ForceMode mode)
{
    if (kinematic || !all_finite(force))
        return;
    // Zero, negative and non-finite masses all count as 0.001, so the division below stays finite
    // for ordinary forces: an impulse of 1 then gives 1000 metres per second.
    const float m = mass > 0.0f && std::isfinite(mass) ? mass : 0.001f;
    switch (mode) {
    case ForceMode::Force:
        m_force += force;
        break;
    case ForceMode::Acceleration:
        // Turned into newtons with the mass at the time of the call: 3 on a 2 kg body adds 6. A
        // later set_mass does not rescale it.
        m_force += force * m;
        break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
        // An impulse of 10 on a 2 kg body changes its velocity by 5; VelocityChange skips the
        // division.
        glm::vec3 dv = mode == ForceMode::Impulse ? force / m : force;
        if (auto* world = PhysicsWorld::current(); world && m_entry)
            world->apply_impulse_velocity(*this, dv);
        else
            m_velocity_change += dv;
        break;
    }
    }
}

bool RigidBody::is_sleeping() const
{
    auto* world = PhysicsWorld::current();
    return world && m_entry && world->body_sleeping(*this);
}

// Reading empties both sums, so each push is handed out once; a second call without new forces
// yields zeros.
void RigidBody::take_pending(glm::vec3& force, glm::vec3& velocity_change)
{
    force = m_force;
    velocity_change = m_velocity_change;
    m_force = glm::vec3(0.0f);
    m_velocity_change = glm::vec3(0.0f);
}

void RigidBody::on_enable()
{
    if (auto* world = PhysicsWorld::current())
        world->add_body(*this);
}

void RigidBody::on_disable()
{
    if (auto* world = PhysicsWorld::current(); world && m_entry) {
        // Keep the motion so that a body switched off and on again goes on moving.
        m_velocity = velocity();
        // Both velocities are read before remove_body, while the entry can still supply them. If
        // the body was not built yet, the getters return the stored values, which stay unchanged.
        m_angular_velocity = angular_velocity();
        world->remove_body(*this);
    }
}

} // namespace engine
