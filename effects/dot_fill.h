#pragma once
// A progress image that fills by a fixed 0.008 every frame, whatever the frame
// time: it is full after 125 frames (an image's fill never leaves [0, 1]).
//
// Content: {"type": "DotFill", "dotfilling": "@Canvas/Dots#Image"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

class DotFill final : public engine::Behaviour {
public:
    engine::Ref<engine::Image> dotfilling;

    void on_frame() override;
};
