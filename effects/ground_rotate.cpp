/*
 * Takes a reference to its own transform on the first frame, then turns it by 5 times the frame's
 * seconds: 0.1 degrees in a 0.02 s frame.
 */
#include "effects/ground_rotate.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REGISTER(GroundRotate, "GroundRotate") { }

void GroundRotate::on_first_frame() { localTransform = &transform(); }

void GroundRotate::on_frame()
{
    if (engine::Transform* own = localTransform.get())
        own->rotate_around_axis({0.0f, 1.0f, 0.0f}, 5.0f * engine::Time::delta(), engine::Space::World);
}
