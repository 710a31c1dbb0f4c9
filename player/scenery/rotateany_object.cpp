/*
 * Turns the object by `speed` times the frame's time: 90 over 0.02 s gives 1.8 degrees. The
 * default of 0 leaves it still.
 */
#include "player/scenery/rotateany_object.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REGISTER_TWINS(RotateanyObject, "RotateanyObject", SniperMode::RotateanyObject, "SniperMode.RotateanyObject")
{
    r.field("rotationaxis", &Self::rotationaxis);
    r.field("speed", &Self::speed);
}

void internal_scenery::ForwardSpin::on_frame()
{
    transform().rotate_around_axis({0.0f, 0.0f, 1.0f}, speed * engine::Time::delta());
}
