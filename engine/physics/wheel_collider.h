#pragma once
// A wheel: a ray-cast wheel that finds the ground under it every physics step and
// remembers what it touched. It has no shape of its own (other rays and bodies pass
// through it) and applies no forces: driving is the vehicle's business.

#include "engine/core/ref.h"
#include "engine/physics/collider.h"

namespace engine {

// The ground under a wheel at the latest physics step.
struct WheelHit {
    // The collider the wheel touched. Null when there is no contact.
    Collider* collider = nullptr;
    // World contact point and surface normal (unit length).
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

class WheelCollider final : public Collider {
public:
    // Wheel radius, metres.
    float radius = 0.5f;
    // How far below its rest position the wheel still reaches the ground, metres.
    float suspension_distance = 0.3f;

    // The wheel's ground contact at the latest physics step; false (and `hit`
    // cleared) when the wheel is in the air, or its collider has gone since.
    bool get_ground_hit(WheelHit& hit) const;
    bool is_grounded() const;

    void append_triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override { }
    std::unique_ptr<btCollisionShape> make_shape(glm::vec3 scale, bool for_dynamic_body) const override;

    // Engine only: records this step's contact (null collider: none).
    void set_contact(Collider* collider, glm::vec3 point, glm::vec3 normal);

private:
    Ref<Collider> m_contact;
    glm::vec3 m_point{0.0f};
    glm::vec3 m_normal{0.0f};
};

} // namespace engine
