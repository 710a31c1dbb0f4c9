/*
 * Forwards a trigger entry to another collider by enabling it, with the target taken from a
 * registered field.
 */
#include "player/edge_climb_trigger_activate.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "state/game_log.h"

ENGINE_REGISTER(EdgeClimbTriggerActivate, "EdgeClimbTriggerActivate")
{
    r.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::on_trigger_enter(engine::Collider& other)
{
    engine::BoxCollider* trigger = triggerToActivate.get();
    if (!trigger) {
        // The message names the entering object, so the log shows which entry had no effect.
        GameLog::error(*this, "no trigger (triggerToActivate) to switch on when " +
                           other.game_object().name() + " entered");
        return;
    }
    trigger->set_enabled(true);
}
