#pragma once
// The riding camera: after every frame it trails its target (the object tagged
// "Player" when `target` is empty) `distance` units behind along the target's yaw
// and `height` units above it, easing its yaw and height with the damping speeds,
// and looks at the target. While the vehicle has crashed (`Constants::hurdle`) it
// instead circles the object tagged "biker" (found at the first frame) at 50 degrees
// per second about the world's upward axis, narrows the field of view of its own
// camera to 30 degrees and keeps looking at the target. A vehicle created after the
// camera's first frame is found when the crash view first needs it. With no
// target, nothing moves; with no biker, the crash view only narrows and looks.
//
// Content: {"type": "SmoothFollow", "target": "@bike1#Transform", "distance": 10}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class SmoothFollow final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;   // what the camera follows; may be empty
    float distance = 10.0f;                  // horizontal distance behind the target, units
    float height = 5.0f;                     // height above the target, units
    float heightDamping = 2.0f;              // per second
    float rotationDamping = 3.0f;            // per second
    engine::Ref<engine::GameObject> biker;   // centre of the crash orbit, found by tag; may be empty

    // Crash orbit speed, degrees per second; field of view of the crash view.
    static constexpr float crash_orbit_speed = 50.0f;
    static constexpr float crash_field_of_view = 30.0f;

    void on_first_frame() override;
    void after_frame() override;
};
