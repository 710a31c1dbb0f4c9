/*
 * Works out where an object's rectangle lies on the screen. Each query calls frame_of, which
 * climbs to the root frame and then composes anchors, pivot, position, rotation and scale on the
 * way back down. Nothing is cached, so a query sees the latest transforms but costs more the
 * deeper the object sits. Hit tests go the other way, mapping the screen point back into the
 * object's own coordinates.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_service.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

ENGINE_REGISTER(RectTransform, "RectTransform") { RectTransform::reflect(r); }

void RectTransform::reflect(TypeBuilder<RectTransform>& r)
{
    r.field("anchor_min", &RectTransform::m_anchor_min);
    r.field("anchor_max", &RectTransform::m_anchor_max);
    r.field("pivot", &RectTransform::m_pivot);
    r.field("size", &RectTransform::m_size_delta);
    r.field("anchored_position", &RectTransform::m_content_position);
}

void RectTransform::on_create()
{
    // NaN marks a position that content did not set; if either coordinate is NaN, the transform
    // keeps the position it has.
    if (!std::isnan(m_content_position.x) && !std::isnan(m_content_position.y))
        set_anchored_position(m_content_position);
}

glm::vec2 RectTransform::anchored_position() const
{
    glm::vec3 p = transform().local_position();
    return {p.x, p.y};
}

void RectTransform::set_anchored_position(glm::vec2 p)
{
    // Only x and y belong to the layout, so the depth is carried over.
    glm::vec3 old = transform().local_position();
    transform().set_local_position({p.x, p.y, old.z});
}

glm::vec2 RectTransform::screen_size()
{
    if (Engine* e = Engine::current_or_null())
        if (auto* ui = e->service<UiService>())
            return ui->screen_size();
    return UiService::default_screen_size;
}

namespace {

struct Frame {
    glm::mat4 to_screen{1.0f};
    Rect rect; // own rectangle in own coordinates
};

// Ends the climb in frame_of. The parent test comes first, so an object outside a canvas still
// ends at its topmost ancestor, and past this check a parent is known to exist.
bool is_root_frame(const GameObject& object)
{
    if (!object.transform().parent())
        return true;
    auto* canvas = object.get_component<Canvas>();
    return canvas && canvas->is_root();
}

Frame frame_of(const GameObject& object)
{
    if (is_root_frame(object)) {
        // A root canvas covers the screen, in layout units (pixels unless the
        // interface scales with the window).
        float k = 1.0f;
        if (Engine* e = Engine::current_or_null())
            if (auto* ui = e->service<UiService>())
                k = ui->layout_scale();
        // Dividing by the scale gives the size in layout units, and the matrix multiplies it back:
        // a 1920 x 1080 screen at scale 1.5 is laid out as 1280 x 720.
        const glm::vec2 s = RectTransform::screen_size() / k;
        return {glm::scale(glm::mat4(1.0f), glm::vec3(k, k, 1.0f)), Rect{0.0f, 0.0f, s.x, s.y}};
    }
    Frame parent = frame_of(object.transform().parent()->game_object());
    // These values make an object without a rectangle transform fill its parent.
    glm::vec2 amin{0.0f}, amax{1.0f}, pivot{0.5f}, delta{0.0f};
    if (auto* rt = object.get_component<RectTransform>()) {
        amin = rt->anchor_min();
        amax = rt->anchor_max();
        pivot = rt->pivot();
        delta = rt->size_delta();
    }
    // The anchor box is in the parent's own coordinates. In a 1280 x 720 root, anchors of one half
    // put both corners at (640, 360); a size delta of (200, 56) is then the full size, and a local
    // position of (0, -80) puts the pivot at (640, 280).
    const glm::vec2 box_min = parent.rect.min() + amin * parent.rect.size();
    const glm::vec2 box_max = parent.rect.min() + amax * parent.rect.size();
    const glm::vec2 size = (box_max - box_min) + delta;
    const Transform& t = object.transform();
    const glm::vec3 local = t.local_position();
    const glm::vec2 position = box_min + (box_max - box_min) * pivot + glm::vec2(local.x, local.y);

    // Multiplying on the right means a point is scaled first, then rotated, then moved, and last
    // taken through the parent. Another order would let the scale stretch the position or the
    // rotation swing the widget around its parent.
    glm::mat4 m = glm::translate(parent.to_screen, glm::vec3(position, 0.0f));
    m = m * glm::mat4_cast(t.local_rotation());
    m = glm::scale(m, t.local_scale());
    // The rectangle is shifted so the pivot is at the origin, which makes rotation and scale act
    // about it: 200 x 56 with a centred pivot starts at (-100, -28).
    return {m, Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
}

} // namespace

Rect RectTransform::local_rect(const GameObject& object) { return frame_of(object).rect; }

glm::mat4 RectTransform::local_to_screen(const GameObject& object) { return frame_of(object).to_screen; }

std::array<glm::vec2, 4> RectTransform::screen_corners(const GameObject& object)
{
    Frame f = frame_of(object);
    const Rect& r = f.rect;
    return {apply_2d(f.to_screen, {r.x, r.y}), apply_2d(f.to_screen, {r.x + r.width, r.y}),
            apply_2d(f.to_screen, {r.x + r.width, r.y + r.height}), apply_2d(f.to_screen, {r.x, r.y + r.height})};
}

Rect RectTransform::screen_rect(const GameObject& object)
{
    auto c = screen_corners(object);
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::contains_screen_point(const GameObject& object, glm::vec2 point)
{
    // One frame supplies both the matrix and the rectangle, which saves a second climb. The test
    // is exact for rotated widgets, unlike one against screen_rect, and fails when a zero scale
    // leaves no inverse.
    Frame f = frame_of(object);
    glm::vec2 local;
    return unapply_2d(f.to_screen, point, local) && f.rect.contains(local);
}

} // namespace engine
