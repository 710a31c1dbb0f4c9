/*
 * Registers `move` as a content field for both twins; no frame behaviour is added.
 */
#include "player/scenery/elevator.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER_TWINS(elevator, "elevator", SniperMode::elevator, "SniperMode.elevator")
{
    r.field("move", &Self::move);
}
