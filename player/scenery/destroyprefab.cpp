/*
 * Asks for its own object's destruction on the first frame; m_scheduled turns each later call into
 * an early return.
 */
#include "player/scenery/destroyprefab.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

ENGINE_REGISTER_TWINS(destroyprefab, "destroyprefab", SniperMode::destroyprefab, "SniperMode.destroyprefab") { }

void internal_scenery::DestroyAfterDelay::on_frame()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    engine::destroy(game_object(), delay_seconds);
}
