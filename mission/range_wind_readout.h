#pragma once
// The HUD's range finder and wind gauge, for a player lining up a long shot:
//   - `RangeText`: the distance from the main camera to what the crosshair is on
//     ("RANGE 64 m"), "RANGE --" when nothing is within `MaxRange` metres;
//   - `WindText`: the level's wind and where it comes from as a clock position
//     around the view ("WIND 5 m/s from 3 o'clock": from the right; 12 is straight
//     ahead), "WIND calm" without a wind.
// Either text may be empty. Metres here are world units, the unit the guns' figures
// use. The readout refreshes every `RefreshSeconds` of game time.
//
// Content: {"type": "RangeWindReadout", "RangeText": "@Canvas/Gameplay/Range",
//           "WindText": "@Canvas/Gameplay/Wind"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class Text;
} // namespace engine

class RangeWindReadout final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> RangeText;
    engine::Ref<engine::Text> WindText;
    float MaxRange = 1000.0f;
    float RefreshSeconds = 0.1f;

    // "RANGE 64 m"; a negative distance reads "RANGE --".
    static std::string range_text(float metres);
    // The wind `wind` (metres per second, world axes) as seen by a view looking along
    // `forward`.
    static std::string wind_text(glm::vec3 wind, glm::vec3 forward);

    void on_frame() override;

private:
    double m_next_refresh = 0.0;
};
