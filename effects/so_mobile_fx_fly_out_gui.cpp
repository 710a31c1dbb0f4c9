/*
 * Starts the target's animation, or logs why it cannot, and then schedules its own object's
 * destruction outside the branches, so that every outcome reaches it.
 */
#include "effects/so_mobile_fx_fly_out_gui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "state/game_log.h"

ENGINE_REGISTER(SOMobileFXFlyOutGUI, "SOMobileFXFlyOutGUI")
{
    r.field("animatedObject", &SOMobileFXFlyOutGUI::animatedObject);
}

void SOMobileFXFlyOutGUI::FlyOutEnded()
{
    engine::GameObject* target = animatedObject.get();
    // Null for a missing target as well as a missing animation, so the branches below test the
    // target first, before its name is read.
    engine::Animation* animation = target ? target->get_component<engine::Animation>() : nullptr;
    if (!target)
        GameLog::error(*this, "FlyOutEnded: animatedObject is not set");
    else if (!animation)
        GameLog::error(*this, "FlyOutEnded: " + target->name() + " has no Animation");
    else
        animation->play();
    engine::destroy(game_object(), 2.0f);
}
