/*
 * Moves the runner by the frame's time and shifts road patches when it meets their triggers. The
 * runner follows its own forward axis but patches jump along world Z, so the road lies ahead only
 * while the object faces +Z.
 */
#include "player/vehicle/endlessmove.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "state/content_names.h"

ENGINE_REGISTER_TWINS(endlessmove, "endlessmove", SniperMode::endlessmove, "SniperMode.endlessmove")
{
    r.field("speed", &Self::speed);
    r.field("patch1", &Self::patch1);
    r.field("patch2", &Self::patch2);
}

namespace vehicle {

void EndlessRoad::on_frame()
{
    transform().translate(glm::vec3{0.0f, 0.0f, static_cast<float>(speed) * engine::Time::delta()},
                          engine::Space::Self);
}

void EndlessRoad::on_trigger_enter(engine::Collider& other)
{
    // Adds to the current position, so a patch at z 0 goes to 135, then 270 on the next trigger.
    auto leap = [](const engine::Ref<engine::GameObject>& patch) {
        if (auto* object = patch.get()) {
            auto& t = object->transform();
            t.set_position(t.position() + glm::vec3{0.0f, 0.0f, patch_jump});
        }
    };
    if (other.game_object().compare_tag(Tags::trigger1))
        leap(patch1);
    else if (other.game_object().compare_tag(Tags::trigger2))
        leap(patch2);
}

} // namespace vehicle
