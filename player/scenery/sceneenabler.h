#pragma once
// Picks one of two scenery sets by the vehicle template's stored sub-mode: on its
// first frame, when the stored "Mode" is 1 it switches `scene` on, otherwise (no
// "Mode" stored included) `scene1`. The other set is left as it is.
//
// A missing set is reported as a content error.
//
// Twins: `sceneenabler` and `SniperMode::sceneenabler` behave the same.
// Content: {"type": "sceneenabler", "scene": "@FreeRide", "scene1": "@Checkpoints"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace internal_scenery {
class SceneVariantPicker : public engine::Behaviour {
public:
    // The set shown for "Mode" 1, and the one shown otherwise; may be empty (reported).
    engine::Ref<engine::GameObject> scene;
    engine::Ref<engine::GameObject> scene1;
    // Carried for content; nothing reads it.
    int rand = 0;

    void on_first_frame() override;
};
} // namespace internal_scenery

class sceneenabler final : public internal_scenery::SceneVariantPicker { };

namespace SniperMode {
class sceneenabler final : public internal_scenery::SceneVariantPicker { };
} // namespace SniperMode
