#include "engine/kit/outline.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_list.h"
#include "engine/core/reflection.h"
#include "engine/media/material.h"

namespace engine {

ENGINE_REGISTER(Outline, "Outline")
{
    r.field("color", &Outline::color);
    r.field("width", &Outline::width);
}

void Outline::on_create() { InstanceList<Outline>::add(*this); }

const std::vector<Outline*>& Outline::all() { return InstanceList<Outline>::live(); }

ENGINE_REGISTER(OutlineEffect, "OutlineEffect") { r.base<CameraEffect>(); }

Material* OutlineEffect::material()
{
    if (!m_material)
        m_material = Material::create(Shader::find("Hidden/Outline"), *this); // freed with the effect
    return m_material;
}

void OutlineEffect::on_render_image(RenderImage* source, RenderImage* destination)
{
    // The material carries one colour and width, the last drawn outline's: it is set
    // once, not once per outline (a herd has thousands).
    m_drawn = 0;
    const Outline* last = nullptr;
    for (Outline* o : Outline::all()) {
        if (!o->enabled() || !o->game_object().active_in_hierarchy() || o->game_object().destroy_requested())
            continue;
        ++m_drawn;
        last = o;
    }
    Material* m = material();
    if (m && last) {
        m->set_vector("_OutlineColor", {last->color.r, last->color.g, last->color.b, last->color.a});
        m->set_float("_OutlineWidth", last->width);
    }
    Graphics::blit(source, destination, m);
}

} // namespace engine
