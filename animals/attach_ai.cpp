/*
 * Turns a contact with a predator's zone into a delayed bite. The contact stores the player's
 * collider and starts two timers; the bite then resolves its references afresh, because the
 * predator may have been shot and the collider may have gone in the meantime. Damage to the zone
 * is passed on to the predator.
 */
#include "animals/attach_ai.h"

#include "animals/custom_ai.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/media/animator.h"
#include "engine/physics/collider.h"
#include "state/content_names.h"
#include "state/game_log.h"

ENGINE_REGISTER(AttachAI, "AttachAI")
{
    r.field("customAI", &AttachAI::customAI);
    r.field("collider", &AttachAI::collider);
    r.method("ApplyDamage", &AttachAI::ApplyDamage);
}

void AttachAI::on_trigger_enter(engine::Collider& other)
{
    if (other.game_object().tag() != Tags::Player)
        return;
    CustomAI* predator = customAI.get();
    if (!predator) {
        GameLog::error(*this, "the bite zone has no predator (customAI)");
        return;
    }
    collider = other;
    if (predator->animator)
        predator->animator->set_trigger("Attack");
    // `bite_delay` (1.5 s) must stay shorter than this lifetime (2 s), or the predator is gone
    // before the bite is due.
    engine::destroy(predator->game_object(), predator_lifetime);
    invoke<&AttachAI::attackEffect>(bite_delay);
}

void AttachAI::attackEffect()
{
    CustomAI* predator = customAI.get();
    if (!predator || predator->isdied)
        return;
    engine::Collider* bitten = collider.get();
    if (!bitten)
        return; // the player's collider went away before the bite
    auto* player = bitten->game_object().get_component<engine::FirstPersonPlayer>();
    if (!player) {
        GameLog::error(*this, bitten->game_object().path() +
                           " is tagged \"" + Tags::Player + "\" but has no first-person player to bite");
        return;
    }
    player->apply_damage(bite_damage, &transform(), true);
    // Only a collider on the predator's own object is switched off; those on its children are not
    // touched.
    if (auto* own = predator->game_object().get_component<engine::Collider>())
        own->set_enabled(false);
}

void AttachAI::ApplyDamage()
{
    if (CustomAI* predator = customAI.get())
        predator->ApplyDamage();
}
