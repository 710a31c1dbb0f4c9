#pragma once
// The stars of the mission-complete menu: when the menu is told the mission was
// completed (content binds the menu's `onComplete` to `Show`), the scene's
// `MissionTally` rates the level and the first images of `Stars` light up in
// `Earned`, the rest in `Unearned`, and the row that holds them shows. Outside the
// story mode, or in a scene without a tally, there is nothing to rate and the row
// stays as the template has it (hidden: a failed mission shows no stars).
//
// Content (on the "Menus/Gameover" template's root, the row starting inactive):
//   {"type": "MissionStars", "Row": "@Gameover/Panel/Stars",
//    "Stars": ["@Gameover/Panel/Stars/One#Image", ...]}

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine {
class GameObject;
class Image;
} // namespace engine

class MissionStars final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Row;           // the stars' row; may be unset
    std::vector<engine::Ref<engine::Image>> Stars; // from the first star on; an unset entry is skipped
    engine::Color Earned{1.0f, 0.82f, 0.25f, 1.0f};
    engine::Color Unearned{0.0f, 0.0f, 0.0f, 0.35f};

    void Show();
};
