/*
 * Turns the object by its rate times the frame's time: 500 degrees per second over 0.02 s gives 10
 * degrees.
 */
#include "player/scenery/helicopter.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REGISTER_TWINS(helicopter, "helicopter", SniperMode::helicopter, "SniperMode.helicopter") { }

void internal_scenery::RotorSpin::on_frame()
{
    transform().rotate_around_axis({0.0f, 0.0f, 1.0f}, degrees_per_second * engine::Time::delta());
}
