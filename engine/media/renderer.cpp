/*
 * Makes the renderer's fields available to content, registers it with the media service, and
 * caches its mesh by name for repeated queries.
 */
#include "engine/media/renderer.h"

#include "engine/core/reflection.h"
#include "engine/media/material.h"
#include "engine/media/media_system.h"
#include "engine/media/mesh.h"

namespace engine {

ENGINE_REGISTER(Renderer, "Renderer")
{
    r.field("mesh", &Renderer::mesh);
    r.field("material", &Renderer::material);
    r.field("cast_shadows", &Renderer::cast_shadows);
}

const Mesh& Renderer::resolved_mesh() const
{
    // The null test covers the first call, when an empty `mesh` already equals the empty cached
    // name. The box is cached like a found model, so a failing name is not tried again.
    if (!m_resolved || m_resolved_name != mesh) {
        m_resolved_name = mesh;
        m_resolved = mesh.empty() ? nullptr : Mesh::find(mesh);
        if (!m_resolved)
            m_resolved = Mesh::builtin("Box");
    }
    return *m_resolved;
}

MeshPlayback mesh_playback(const Renderer& renderer) { return mesh_playback(renderer, renderer.resolved_mesh()); }

void Renderer::on_create() { MediaSystem::get().track_renderer(*this); }

} // namespace engine
