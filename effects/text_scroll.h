#pragma once
// A scrolling text: its object moves one world unit towards -x every frame, whatever
// the frame time. `t` is the object's own transform, taken on its first frame.
//
// Content: {"type": "textScroll"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

class textScroll final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> t;

    void on_first_frame() override;
    void on_frame() override;
};
