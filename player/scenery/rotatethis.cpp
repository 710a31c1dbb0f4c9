/*
 * Turns the object about negative Z, opposite to a turn about forward: 35 degrees per second over
 * 0.02 s gives 0.7 degrees.
 */
#include "player/scenery/rotatethis.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REGISTER_TWINS(rotatethis, "rotatethis", SniperMode::rotatethis, "SniperMode.rotatethis") { }

void internal_scenery::BackSpin::on_frame()
{
    transform().rotate_around_axis({0.0f, 0.0f, -1.0f}, degrees_per_second * engine::Time::delta());
}
