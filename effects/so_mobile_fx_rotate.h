#pragma once
// Turns its object by `rotation` degrees per second of game time about the object's
// own axes.
//
// Content: {"type": "SOmobileFX_Rotate", "rotation": [0, 90, 0]}

#include "effects/so_mobile_fx_abstract.h"

#include <glm/vec3.hpp>

class SOmobileFX_Rotate final : public SOmobileFX_Abstract {
public:
    glm::vec3 rotation{0.0f}; // degrees per second, own axes

    void on_frame() override;
};
