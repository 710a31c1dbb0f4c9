#pragma once
// A canvas: the root of a tree of retained widgets. A canvas that has no canvas
// above it covers the whole screen; its children lay out inside it by their
// rectangle transforms and are drawn in tree order (later on top), canvases in
// ascending `sort_order` (ties in object order).
//
// `play_hud` marks the controls under a canvas (root or nested) as part of the play
// HUD: they stay on screen during play without freeing the pointer the game has
// captured (engine/input/device_input.h).

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/reflection.h"
#include "engine/media/camera.h"

#include <vector>

namespace engine {

class Canvas final : public Component {
public:
    Canvas();

    // Every canvas that exists (on active objects or not), in the order made.
    static const std::vector<Canvas*>& all();

    // The camera the canvas is drawn with; empty draws it over the screen. Both
    // draw on top of the scene in the desktop front end, which has one view.
    Camera* render_camera() const { return m_render_camera.get(); }
    void set_render_camera(Camera* camera) { m_render_camera = camera; }

    int sort_order() const { return m_sort_order; }
    void set_sort_order(int order) { m_sort_order = order; }

    bool play_hud() const { return m_play_hud; }
    void set_play_hud(bool on) { m_play_hud = on; }

    // Whether no canvas is above this one.
    bool is_root() const;

    static void reflect(TypeBuilder<Canvas>& r);

private:
    Ref<Camera> m_render_camera;
    int m_sort_order = 0;
    bool m_play_hud = false;
};

} // namespace engine
