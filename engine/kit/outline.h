#pragma once
// Silhouette outlines. `Outline` marks an object to be outlined (its colour and
// width); `OutlineEffect`, a camera effect on the camera, draws the outlines of
// every enabled `Outline` on an active object after the camera has rendered.
// Switching either off hides the outlines it governs: an `Outline` its own, the
// effect all of them.

#include "engine/core/color.h"
#include "engine/media/camera.h"

#include <vector>

namespace engine {

class Material;

class Outline final : public Component {
public:
    Color color{1.0f, 0.85f, 0.2f, 1.0f};
    // Pixels.
    float width = 2.0f;

    // Every outline that exists (on active objects or not), in creation order; the
    // front end draws from this list rather than walking every component.
    static const std::vector<Outline*>& all();

    void on_create() override;
};

class OutlineEffect final : public CameraEffect {
public:
    // Outlines drawn at the last render (headless: the last frame).
    size_t drawn_count() const { return m_drawn; }

    void on_render_image(RenderImage* source, RenderImage* destination) override;

private:
    Material* material();
    Material* m_material = nullptr; // made at the first render; the media system frees it after the effect is gone
    size_t m_drawn = 0;
};

} // namespace engine
