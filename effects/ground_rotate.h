#pragma once
// Turns its object about the world up axis at 5 degrees per second of game time.
// `localTransform` is the object's own transform, taken on its first frame.
//
// Content: {"type": "GroundRotate"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

class GroundRotate final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> localTransform;

    void on_first_frame() override;
    void on_frame() override;
};
