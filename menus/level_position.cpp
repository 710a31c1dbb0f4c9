#include "menus/level_position.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"

ENGINE_REGISTER(LevelPosition, "LevelPosition")
{
    r.field("Player", &LevelPosition::Player);
    r.field("LevelPositons", &LevelPosition::LevelPositons);
}

void LevelPosition::on_first_frame()
{
    engine::Transform* start = LevelPositons.empty() ? nullptr : LevelPositons.front().get();
    if (!start) {
        engine::Log::error("level position " + game_object().path() + ": no start point to place the player at");
        return;
    }
    engine::Transform& player = *Player;
    player.set_position(start->position());
    player.set_rotation(start->rotation());
    player.game_object().set_active(true);
}
