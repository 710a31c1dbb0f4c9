/*
 * Registers both marker types under separate names, with no fields.
 */
#include "state/level_load_manager.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER_TWINS(LevelLoadManager, "LevelLoadManager", SniperMode::LevelLoadManager, "SniperMode.LevelLoadManager") { }
