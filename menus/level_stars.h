#pragma once
// The stars of one level button: the best rating the level ever had on the map in
// use (state/star_rating.h), shown as up to three star images lit in `Earned` and
// the rest in `Unearned`. A level never completed shows its stars unlit.
//
// The level comes from the button's `levelInfo` (its number label, filled by the
// level list when it builds), read on the first frame, which comes after the list
// has filled the button. A label that is not a level number, or an unset field, is
// a content error and leaves the stars as the template has them.
//
// Content (a child of the level button):
//   {"type": "LevelStars", "Info": "@LevelButton#levelInfo",
//    "Stars": ["@LevelButton/Stars/One#Image", "@LevelButton/Stars/Two#Image", "@LevelButton/Stars/Three#Image"]}

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

class levelInfo;

namespace engine {
class Image;
} // namespace engine

class LevelStars final : public engine::Behaviour {
public:
    engine::Ref<levelInfo> Info;                  // the button's level
    std::vector<engine::Ref<engine::Image>> Stars; // from the first star on; an unset entry is skipped
    engine::Color Earned{1.0f, 0.82f, 0.25f, 1.0f};
    engine::Color Unearned{0.0f, 0.0f, 0.0f, 0.35f};

    void on_first_frame() override;
    // Lights the first `stars` images.
    void Show(int stars);
    // Stars lit now, as the last `Show` left them.
    int shown() const { return m_shown; }

private:
    int m_shown = 0;
};
