#pragma once
// Where a widget sits on the screen. A rectangle transform places its object's
// rectangle inside the rectangle of its parent:
//
//   - `anchor_min` / `anchor_max` (fractions of the parent's rectangle, (0, 0) its
//     bottom left) mark the anchor box; equal anchors pin the widget to one point,
//     different ones stretch it with the parent;
//   - the size is the anchor box's size plus `size_delta` (pixels);
//   - `pivot` (fractions of the own rectangle) is the point that sits at the anchor
//     box's matching point plus the anchored position, and the point the widget
//     turns and scales about.
//
// The anchored position is the object's local position (x, y), so code that moves
// a widget's transform moves the widget; the local rotation (about z) and local
// scale of the transform apply too. A root canvas covers the screen (size from the
// interface service: "screen.width" / "screen.height", 1280 x 720 by default, as the platform's,
// in layout units: see `UiService::set_layout_reference`). An object in a canvas
// without a rectangle transform fills its parent.
//
// Screen positions measure from the bottom left of the screen, y up, in pixels.

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect.h"

#include <glm/glm.hpp>

#include <array>
#include <limits>

namespace engine {

class RectTransform final : public Component {
public:
    glm::vec2 anchor_min() const { return m_anchor_min; }
    void set_anchor_min(glm::vec2 a) { m_anchor_min = a; }
    glm::vec2 anchor_max() const { return m_anchor_max; }
    void set_anchor_max(glm::vec2 a) { m_anchor_max = a; }
    void set_anchors(glm::vec2 min, glm::vec2 max)
    {
        m_anchor_min = min;
        m_anchor_max = max;
    }
    glm::vec2 pivot() const { return m_pivot; }
    void set_pivot(glm::vec2 p) { m_pivot = p; }
    glm::vec2 size_delta() const { return m_size_delta; }
    void set_size_delta(glm::vec2 s) { m_size_delta = s; }
    glm::vec2 anchored_position() const;
    void set_anchored_position(glm::vec2 p);

    // The own rectangle in own coordinates (the pivot at the origin), before
    // rotation and scale.
    Rect rect() const { return local_rect(game_object()); }
    // The corners on screen: bottom left, bottom right, top right, top left.
    std::array<glm::vec2, 4> screen_corners() const { return screen_corners(game_object()); }
    // The smallest screen rectangle holding the corners.
    Rect screen_rect() const { return screen_rect(game_object()); }
    bool contains_screen_point(glm::vec2 point) const { return contains_screen_point(game_object(), point); }

    // Layout of any object (with or without a rectangle transform).
    static Rect local_rect(const GameObject& object);
    // Own coordinates -> screen pixels.
    static glm::mat4 local_to_screen(const GameObject& object);
    static std::array<glm::vec2, 4> screen_corners(const GameObject& object);
    static Rect screen_rect(const GameObject& object);
    static bool contains_screen_point(const GameObject& object, glm::vec2 point);
    // The size the layout uses for the screen.
    static glm::vec2 screen_size();

    void on_create() override;
    static void reflect(TypeBuilder<RectTransform>& r);

private:
    glm::vec2 m_anchor_min{0.5f};
    glm::vec2 m_anchor_max{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_size_delta{100.0f};
    // Content's "anchored_position", moved into the transform when created; NaN
    // when content leaves the transform's own position.
    glm::vec2 m_content_position{std::numeric_limits<float>::quiet_NaN()};
};

} // namespace engine
