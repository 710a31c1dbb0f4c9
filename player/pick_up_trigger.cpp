/*
 * Logs the other object's name when a contact begins; a contact with no collider set is passed
 * over silently.
 */
#include "player/pick_up_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

ENGINE_REGISTER(PickUpTrigger, "PickUpTrigger") { }

void PickUpTrigger::on_collision_enter(const engine::Collision& collision)
{
    if (collision.collider)
        engine::Log::info(collision.collider->game_object().name());
}
