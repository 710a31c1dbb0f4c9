/*
 * Works out which clip of a mesh to show, and at what second, from the animation components that
 * belong to the renderer's object. An Animator is asked first; an Animation gets its turn only
 * when there is no Animator or its current state names no clip of this mesh. What carries over is
 * the state's progress, not its seconds, so the two lengths may differ.
 */
#include "engine/core/game_object.h"
#include "engine/media/animation.h"
#include "engine/media/animator.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A content clip's progress (0 at its start, 1 at its end) mapped onto a mesh clip.
MeshPlayback at_phase(const MeshClip& clip, float phase, bool loop)
{
    if (std::isnan(phase) || std::isinf(phase))
        phase = 0.0f;
    // Looping keeps the fraction: 2.25 becomes 0.25, and exactly 1 wraps to 0. Otherwise anything
    // past 1 holds the end.
    if (loop)
        phase -= std::floor(phase);
    else
        phase = std::clamp(phase, 0.0f, 1.0f);
    return {&clip, std::clamp(phase * clip.duration, 0.0f, std::max(clip.duration, 0.0f))};
}

} // namespace

MeshPlayback mesh_playback(const Renderer& renderer, const Mesh& mesh)
{
    if (mesh.clips.empty())
        return {};
    const GameObject& object = renderer.game_object();
    if (const Animator* animator = object.get_component_in_parent<Animator>()) {
        const AnimatorStateInfo info = animator->current_state();
        if (const MeshClip* clip = info.name.empty() ? nullptr : mesh.find_clip(info.name)) {
            bool loop = false;
            for (auto& s : animator->states)
                if (s.name == info.name)
                    loop = s.loop;
            return at_phase(*clip, info.normalized_time, loop);
        }
    }
    if (const Animation* animation = object.get_component_in_parent<Animation>()) {
        if (const AnimationState* state = animation->last_played())
            if (const MeshClip* clip = mesh.find_clip(state->name))
                return at_phase(*clip, state->length > 0.0f ? state->time / state->length : 1.0f, state->loop);
    }
    return {};
}

} // namespace engine
