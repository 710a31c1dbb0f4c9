#pragma once
// The per-frame hooks a behaviour can join (see the frame order in
// engine/core/engine.h), on their own so that the engine's lists can be sized
// without the component classes.

#include <cstdint>

namespace engine {

enum class Hook : uint32_t { Frame = 0, PhysicsStep = 1, AfterFrame = 2, Gui = 3, Count = 4 };

} // namespace engine
