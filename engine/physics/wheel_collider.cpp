/*
 * Holds the last contact passed to set_contact and answers both ground queries from that one
 * reference, with no separate grounded flag.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/reflection.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

ENGINE_REGISTER(WheelCollider, "WheelCollider")
{
    // Registers only the two tuning values; the contact members stay out of reflection.
    r.base<Collider>();
    r.field("radius", &WheelCollider::radius);
    r.field("suspension_distance", &WheelCollider::suspension_distance);
}

std::unique_ptr<btCollisionShape> WheelCollider::make_shape(glm::vec3, bool) const { return nullptr; }

bool WheelCollider::get_ground_hit(WheelHit& hit) const
{
    // Cleared before the test, so a caller reusing one WheelHit doesn't keep an older contact.
    hit = {};
    Collider* touched = m_contact.get();
    if (!touched)
        return false;
    hit.collider = touched;
    hit.point = m_point;
    hit.normal = m_normal;
    return true;
}

bool WheelCollider::is_grounded() const { return m_contact.get() != nullptr; }

void WheelCollider::set_contact(Collider* collider, glm::vec3 point, glm::vec3 normal)
{
    m_contact = collider;
    m_point = point;
    m_normal = normal;
}

} // namespace engine
