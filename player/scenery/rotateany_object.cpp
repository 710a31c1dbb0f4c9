#include "player/scenery/rotateany_object.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace {
template <class T>
void reflect(engine::TypeBuilder<T>& r)
{
    r.field("rotationaxis", &internal_scenery::ForwardSpin::rotationaxis);
    r.field("speed", &internal_scenery::ForwardSpin::speed);
}
} // namespace

ENGINE_REGISTER(RotateanyObject, "RotateanyObject") { reflect(r); }
ENGINE_REGISTER(SniperMode::RotateanyObject, "SniperMode.RotateanyObject") { reflect(r); }

void internal_scenery::ForwardSpin::on_frame()
{
    transform().rotate_around_axis({0.0f, 0.0f, 1.0f}, speed * engine::Time::delta());
}
