/*
 * Puts a delayed check on an object of its own, so that the check outlives the animal it looks at.
 */
#include "mission/level_clear_watch.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "mission/hunted_character.h"

ENGINE_REGISTER(LevelClearWatch, "LevelClearWatch") { }

void LevelClearWatch::watch(HuntedCharacter& dead, float seconds)
{
    engine::GameObject& keeper = engine::create_object("Level Clear Watch");
    auto& self = keeper.add_component<LevelClearWatch>();
    self.animal = &dead;
    self.invoke<&LevelClearWatch::Check>(seconds);
}

void LevelClearWatch::Check()
{
    // The reference is empty once the animal is gone, and its own delayed completion went with it.
    if (!animal)
        HuntedCharacter::complete_mission();
    engine::destroy(game_object());
}
