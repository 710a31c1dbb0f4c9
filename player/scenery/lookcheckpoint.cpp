/*
 * Looks the target up anew each frame, so no pointer is kept to a checkpoint that may since have
 * been destroyed.
 */
#include "player/scenery/lookcheckpoint.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

ENGINE_REGISTER_TWINS(lookcheckpoint, "lookcheckpoint", SniperMode::lookcheckpoint, "SniperMode.lookcheckpoint") { }

void internal_scenery::CheckpointPointer::on_frame()
{
    if (engine::GameObject* checkpoint = engine::find_with_tag(checkpoint_tag))
        transform().look_at(checkpoint->transform().position());
}
