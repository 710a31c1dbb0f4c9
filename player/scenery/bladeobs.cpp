/*
 * Turns the object by a fixed step without reading the frame time; 360 frames make a full turn.
 */
#include "player/scenery/bladeobs.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"

ENGINE_REGISTER_TWINS(bladeobs, "bladeobs", SniperMode::bladeobs, "SniperMode.bladeobs") { }

void internal_scenery::BladeSpin::on_frame() { transform().rotate_around_axis({0.0f, 1.0f, 0.0f}, degrees_per_frame); }
