/*
 * Registers three content fields for both twins; nothing in this component reads them.
 */
#include "player/scenery/updownmover.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER_TWINS(updownmover, "updownmover", SniperMode::updownmover, "SniperMode.updownmover")
{
    r.field("points", &Self::points);
    r.field("delayspeed", &Self::delayspeed);
    r.field("axis", &Self::axis);
}
