#pragma once
// The play modes. Stored as a 32-bit integer; content names them by value name.

#include <cstdint>

enum class GamePlayMode : int32_t {
    Story = 0,
    FreeHunting = 1,
    ContractKilling = 2,
    Zombie = 3,
    EndlessRunning = 4,
};
