#pragma once
// The handle of a started routine (engine/core/routine.h), on its own so that the
// routine machinery and the engine can name it without the component classes.

#include <cstdint>

namespace engine {

// Handle of a started routine; stale handles are harmless. Zero is no routine.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool is_null() const { return index == 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

} // namespace engine
