#include "player/scenery/updownmover.h"

#include "engine/core/reflection.h"

namespace {
template <class T>
void reflect(engine::TypeBuilder<T>& r)
{
    r.field("points", &internal_scenery::UpDownSettings::points);
    r.field("delayspeed", &internal_scenery::UpDownSettings::delayspeed);
    r.field("axis", &internal_scenery::UpDownSettings::axis);
}
} // namespace

ENGINE_REGISTER(updownmover, "updownmover") { reflect(r); }
ENGINE_REGISTER(SniperMode::updownmover, "SniperMode.updownmover") { reflect(r); }
