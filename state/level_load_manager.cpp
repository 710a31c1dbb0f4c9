#include "state/level_load_manager.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER(LevelLoadManager, "LevelLoadManager") { }
ENGINE_REGISTER(SniperMode::LevelLoadManager, "SniperMode.LevelLoadManager") { }
