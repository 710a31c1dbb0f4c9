/*
 * Copies the source's active state onto the renderers after each frame. Inactive children are
 * included, so they already have the right flag when they become active.
 */
#include "effects/show_with.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/media/renderer.h"

ENGINE_REGISTER(ShowWith, "ShowWith") { r.field("source", &ShowWith::source); }

void ShowWith::after_frame()
{
    const engine::GameObject* s = source.get();
    const bool shown = s && s->active_in_hierarchy();
    for (engine::Renderer* r : game_object().get_components_in_children<engine::Renderer>(engine::ChildSearch::IncludeInactive))
        if (r->enabled() != shown)
            r->set_enabled(shown);
}
