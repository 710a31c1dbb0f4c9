#include "engine/media/renderer.h"

#include "engine/core/reflection.h"
#include "engine/media/material.h"

namespace engine {

ENGINE_REGISTER(Renderer, "Renderer")
{
    r.field("mesh", &Renderer::mesh);
    r.field("material", &Renderer::material);
    r.field("cast_shadows", &Renderer::cast_shadows);
}

} // namespace engine
