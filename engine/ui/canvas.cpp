/*
 * Exposes a canvas's settings to reflection, enters each canvas in a shared instance list as it is
 * constructed, and tells root canvases from nested ones.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/instance_list.h"

namespace engine {

ENGINE_REGISTER(Canvas, "Canvas") { Canvas::reflect(r); }

void Canvas::reflect(TypeBuilder<Canvas>& r)
{
    r.field("render_camera", &Canvas::m_render_camera);
    r.field("sort_order", &Canvas::m_sort_order);
    r.field("play_hud", &Canvas::m_play_hud);
}

Canvas::Canvas() { InstanceList<Canvas>::add(*this); }

const std::vector<Canvas*>& Canvas::all() { return InstanceList<Canvas>::live(); }

bool Canvas::is_root() const
{
    // Starts at the parent, so the canvas does not find itself; one at any height above is enough.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->game_object().get_component<Canvas>())
            return false;
    return true;
}

} // namespace engine
