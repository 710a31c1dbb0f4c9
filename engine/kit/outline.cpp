#include "engine/kit/outline.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/media/material.h"

namespace engine {

ENGINE_REGISTER(Outline, "Outline")
{
    r.field("color", &Outline::color);
    r.field("width", &Outline::width);
}

namespace {
// Ids of every outline made; dead ones are pruned when listed.
std::vector<ObjectId>& outline_ids()
{
    static std::vector<ObjectId> ids;
    return ids;
}
} // namespace

void Outline::on_create() { outline_ids().push_back(id()); }

const std::vector<Outline*>& Outline::all()
{
    static std::vector<Outline*> out;
    out.clear();
    auto& ids = outline_ids();
    auto& table = internal::ObjectTable::instance();
    size_t kept = 0;
    for (ObjectId id : ids)
        if (auto* o = static_cast<Outline*>(table.get(id))) {
            ids[kept++] = id;
            out.push_back(o);
        }
    ids.resize(kept);
    return out;
}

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
