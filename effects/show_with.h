#pragma once
// Shows its object's renderers (its own and its children's) only while another
// object is active in the scene: a display model that appears with the menu card
// of the same weapon or vehicle, without the menu's code knowing about the model.
// The renderers follow at the end of every frame, so a selection made during the
// frame shows in that frame's picture. Without a source nothing is shown.
//
// Content: {"type": "ShowWith", "source": "@Canvas/Rifles/Rifle0"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

class ShowWith final : public engine::Behaviour {
public:
    // The object whose being active shows this one; may be empty (hidden).
    engine::Ref<engine::GameObject> source;

    void after_frame() override;
};
