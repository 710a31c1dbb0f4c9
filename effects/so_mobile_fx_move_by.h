#pragma once
// Moves its object by `moveby` units per second of game time along the object's
// own axes.
//
// Content: {"type": "SOmobileFX_MoveBy", "moveby": [0, 0, 2]}

#include "effects/so_mobile_fx_abstract.h"

#include <glm/vec3.hpp>

class SOmobileFX_MoveBy final : public SOmobileFX_Abstract {
public:
    glm::vec3 moveby{0.0f}; // units per second, own axes

    void on_frame() override;
};
