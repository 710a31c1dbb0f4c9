#include "engine/kit/outline.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/media/material.h"

namespace engine {

ENGINE_REGISTER(Outline, "Outline")
{
    r.field("color", &Outline::color);
    r.field("width", &Outline::width);
}

ENGINE_REGISTER(OutlineEffect, "OutlineEffect") { r.base<CameraEffect>(); }

Material* OutlineEffect::material()
{
    if (!m_material)
        m_material = Material::create(Shader::find("Hidden/Outline"));
    return m_material;
}

void OutlineEffect::on_render_image(RenderImage* source, RenderImage* destination)
{
    m_drawn = 0;
    Material* m = material();
    for (Outline* o : Engine::current().find_all<Outline>()) {
        if (!o->enabled())
            continue;
        ++m_drawn;
        if (m) {
            m->set_vector("_OutlineColor", {o->color.r, o->color.g, o->color.b, o->color.a});
            m->set_float("_OutlineWidth", o->width);
        }
    }
    Graphics::blit(source, destination, m);
}

} // namespace engine
