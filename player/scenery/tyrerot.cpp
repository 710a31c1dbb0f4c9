/*
 * Turns the object at a fixed rate that does not follow the vehicle's speed; 0.02 s gives 2
 * degrees.
 */
#include "player/scenery/tyrerot.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REGISTER_TWINS(tyrerot, "tyrerot", SniperMode::tyrerot, "SniperMode.tyrerot") { }

void internal_scenery::WheelSpin::on_frame()
{
    transform().rotate_around_axis({1.0f, 0.0f, 0.0f}, degrees_per_second * engine::Time::delta());
}
