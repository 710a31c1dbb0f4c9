/*
 * Multiplies a velocity by the frame's seconds: 2 units per second over a 0.02 s frame moves the
 * object 0.04 units.
 */
#include "effects/so_mobile_fx_move_by.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REGISTER(SOmobileFX_MoveBy, "SOmobileFX_MoveBy") { r.field("moveby", &SOmobileFX_MoveBy::moveby); }

void SOmobileFX_MoveBy::on_frame()
{
    if (engine::Transform* t = singleTransform())
        t->translate(moveby * engine::Time::delta(), engine::Space::Self);
}
