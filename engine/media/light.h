#pragma once
// A light in the scene. A directional light lights the whole scene from one
// direction, like the sun: the direction its light travels is its object's forward.
// The first active directional light is the scene's sun; switching its object off
// (night levels do) takes the sun away. With `shadows`, the sun casts shadows at the
// quality levels that draw them.
//
// Content:
//   {"type": "Light", "kind": "Directional", "color": [1, 0.95, 0.85, 1],
//    "intensity": 1.0, "shadows": true}

#include "engine/core/color.h"
#include "engine/core/component.h"

#include <glm/glm.hpp>

namespace engine {

enum class LightKind { Directional };

class Light final : public Component {
public:
    LightKind kind = LightKind::Directional;
    Color color{1.0f, 0.95f, 0.85f, 1.0f};
    // Scales the colour; 0 gives no light. Negative values light as 0.
    float intensity = 1.0f;
    bool shadows = true;

    // The direction the light travels (its object's forward), of unit length.
    glm::vec3 direction() const;

    // The first enabled directional light on an active object; null when there is
    // none (night, or a scene without a sun).
    static Light* sun();

    void on_create() override;
};

} // namespace engine
