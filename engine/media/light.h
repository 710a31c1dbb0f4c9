#pragma once
// A light in the scene. A directional light lights the whole scene from one
// direction, like the sun: the direction its light travels is its object's forward.
// The newest active directional light is the scene's sun, so a level that brings its
// own sun outshines the scene's while it is on; switching its object off (night
// levels do) takes that sun away and leaves the one before it, if any. With `shadows`, the sun casts shadows at the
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

    // The most recently created enabled directional light on an active object; null
    // when there is none (night, or a scene without a sun).
    static Light* sun();

    void on_create() override;
};

} // namespace engine
