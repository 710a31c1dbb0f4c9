#include "menus/free_hunting.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "state/level_manager.h"

ENGINE_REGISTER(FreeHunting, "FreeHunting") { r.field("LevelData", &FreeHunting::LevelData); }

// A missing catalogue is reported by the loader; the field then reads empty.
void FreeHunting::on_first_frame() { LevelData = engine::load_asset<LevelManager>(LevelManager::catalogue_path); }
