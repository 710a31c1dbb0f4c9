#pragma once
// How a scene's world looks around and under the player: the sky's gradient from
// the horizon to the top, the fog that thickens with distance, and the look of the
// ground (terrain colliders): two colours blended by a noise and the slope, with a
// detail pattern. The most recently created enabled one on an active object is
// used, so a level with its own sky (a snow field in a yard) replaces the scene's
// while it is on.
// At night the scene's render settings (a skybox material set by game code, the
// ambient light) win over the day sky.
//
// Content:
//   {"type": "Environment", "sky_top": [0.25, 0.45, 0.8, 1],
//    "sky_horizon": [0.75, 0.82, 0.9, 1], "fog_color": [0.75, 0.8, 0.85, 1],
//    "fog_density": 0.004, "ground_colors": [[0.8, 0.68, 0.45, 1], [0.7, 0.55, 0.35, 1]],
//    "ground_detail": "sand"}

#include "engine/core/color.h"
#include "engine/core/component.h"

#include <vector>

namespace engine {

// The detail pattern drawn on the ground, at the scale of a few centimetres to a
// metre: wind ripples, grass blades, sparkling snow, concrete slabs, or none.
enum class GroundDetail { None, Sand, Grass, Snow, Concrete };

class Environment final : public Component {
public:
    Color sky_top{0.26f, 0.46f, 0.78f, 1.0f};
    Color sky_horizon{0.72f, 0.80f, 0.88f, 1.0f};
    Color fog_color{0.72f, 0.78f, 0.84f, 1.0f};
    // Exponential fog: a surface d metres away keeps exp(-(density * d)^2) of its own
    // colour. 0 is no fog; negative values count as 0.
    float fog_density = 0.004f;
    // The ground's colours; the first is the main one. Empty: a meadow green pair.
    // One colour: the ground is that colour with only the detail pattern on it.
    std::vector<Color> ground_colors;
    GroundDetail ground_detail = GroundDetail::Grass;

    // The two ground colours the renderer blends (from `ground_colors`, with the
    // defaults above filled in).
    Color ground_color(int index) const;

    // The scene's environment; null when it has none.
    static Environment* current();

    void on_create() override;
};

} // namespace engine
