#pragma once
// A physics body: makes its object (with every collider on it and its children that
// has no nearer body) move under gravity, forces and contacts.
//
// A dynamic body is moved by the simulation, which writes its pose back to the
// transform after each step; moving the transform from game code teleports it. A
// kinematic body is not moved by the simulation: it follows its transform, and
// pushes dynamic bodies it runs into. Velocity and forces set while the body is not
// in a world (disabled, or no physics running) are kept and applied when it joins.

#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

namespace internal {
struct BodyEntry;
}

// Axes a body may not move along or turn about. Flags; combine with `|`.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool has_flag(RigidbodyConstraints set, RigidbodyConstraints flag)
{
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// How `add_force` applies its vector.
enum class ForceMode {
    Force,          // newtons, applied over the next physics step (mass matters)
    Acceleration,   // metres per second squared over the next step (mass ignored)
    Impulse,        // newton seconds, at once (mass matters)
    VelocityChange, // metres per second, at once (mass ignored)
};

class RigidBody final : public Component {
public:
    ~RigidBody() override;

    // Content fields. Changing them at run time takes effect at the next physics
    // step (use the setters, which also wake the body).
    // Mass in kilograms; values at or below 0 count as 0.001.
    float mass = 1.0f;
    // Whether the body follows its transform instead of being simulated.
    bool kinematic = false;
    // Whether the world's gravity pulls the body.
    bool use_gravity = true;
    // Linear and angular damping, 0 (none) to 1 (stops at once), per second.
    float drag = 0.0f;
    float angular_drag = 0.05f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    bool is_kinematic() const { return kinematic; }
    void set_kinematic(bool kinematic);
    void set_mass(float kilograms);
    void set_use_gravity(bool use);
    void set_constraints(RigidbodyConstraints constraints);
    void clear_constraints() { set_constraints(RigidbodyConstraints::None); }

    // World linear velocity, metres per second; angular in radians per second.
    glm::vec3 velocity() const;
    void set_velocity(glm::vec3 velocity);
    glm::vec3 angular_velocity() const;
    void set_angular_velocity(glm::vec3 velocity);

    // Applies `force` through the centre of mass (see ForceMode). Kinematic bodies
    // ignore forces.
    void add_force(glm::vec3 force, ForceMode mode = ForceMode::Force);

    // Whether the body is resting (the simulation has put it to sleep).
    bool is_sleeping() const;

    void on_enable() override;
    void on_disable() override;

    // Engine only (the physics world).
    internal::BodyEntry* entry() const { return m_entry; }
    void set_entry(internal::BodyEntry* entry) { m_entry = entry; }
    glm::vec3 pending_force() const { return m_force; }
    void take_pending(glm::vec3& force, glm::vec3& impulse_velocity);

private:
    void changed();

    internal::BodyEntry* m_entry = nullptr; // owned by the physics world
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angular_velocity{0.0f};
    glm::vec3 m_force{0.0f};          // newtons for the next step
    glm::vec3 m_velocity_change{0.0f}; // waiting to be applied when the body joins
};

} // namespace engine
