#pragma once
// An axis-aligned rectangle in pixels: its lower corner (`x`, `y`) and its size. The
// retained widgets measure from the bottom left of the screen, y up, like pointer
// positions; the immediate-mode interface measures from the top left, y down (see
// gui.h). A rectangle does not know which frame it is in: the caller does.

#include <glm/glm.hpp>

#include <cmath>

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the low side, excluded on the high side, so two rectangles
    // that touch never both claim the point on their shared edge.
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Maps a point through the 2D part of `m` (x, y and translation; z is ignored).
inline glm::vec2 apply_2d(const glm::mat4& m, glm::vec2 p) { return glm::vec2(m[0]) * p.x + glm::vec2(m[1]) * p.y + glm::vec2(m[3]); }

// The point that `m` maps to `p`, through the 2D part of `m`. False when `m`
// squashes the plane to a line or a point (a zero scale), which nothing can hit.
inline bool unapply_2d(const glm::mat4& m, glm::vec2 p, glm::vec2& out)
{
    const glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
    const float det = glm::determinant(a);
    if (!(std::abs(det) > 1e-12f))
        return false;
    out = glm::inverse(a) * (p - glm::vec2(m[3]));
    return true;
}

} // namespace engine
