#include "player/scenery/elevator.h"

#include "engine/core/reflection.h"

namespace {
template <class T>
void reflect(engine::TypeBuilder<T>& r)
{
    r.field("move", &internal_scenery::ElevatorSettings::move);
}
} // namespace

ENGINE_REGISTER(elevator, "elevator") { reflect(r); }
ENGINE_REGISTER(SniperMode::elevator, "SniperMode.elevator") { reflect(r); }
