/*
 * Restores normal time once, then turns by the frame's time. With a scale left at 0 the turntable
 * would stand still.
 */
#include "player/scenery/rotaregun.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REGISTER_TWINS(rotaregun, "rotaregun", SniperMode::rotaregun, "SniperMode.rotaregun") { }

void internal_scenery::Turntable::on_first_frame() { engine::Time::set_scale(1.0f); }

void internal_scenery::Turntable::on_frame()
{
    transform().rotate_around_axis({0.0f, -1.0f, 0.0f}, degrees_per_second * engine::Time::delta());
}
