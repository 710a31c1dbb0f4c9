/*
 * Multiplies a turning rate by the frame's seconds: 90 degrees per second over a 0.02 s frame
 * turns the object 1.8 degrees.
 */
#include "effects/so_mobile_fx_rotate.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REGISTER(SOmobileFX_Rotate, "SOmobileFX_Rotate") { r.field("rotation", &SOmobileFX_Rotate::rotation); }

void SOmobileFX_Rotate::on_frame()
{
    if (engine::Transform* t = singleTransform())
        t->rotate(rotation * engine::Time::delta(), engine::Space::Self);
}
