/*
 * Moves the player rig to the first entry of LevelPositons, checking both references before it
 * touches the rig.
 */
#include "menus/level_position.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "state/game_log.h"

ENGINE_REGISTER(LevelPosition, "LevelPosition")
{
    r.field("Player", &LevelPosition::Player);
    r.field("LevelPositons", &LevelPosition::LevelPositons);
}

void LevelPosition::on_first_frame()
{
    engine::Transform* start = LevelPositons.empty() ? nullptr : LevelPositons.front().get();
    if (!start) {
        GameLog::error(*this, "no start point to place the player at");
        return;
    }
    engine::Transform* player_transform = GameLog::required(*this, Player, "Player");
    if (!player_transform)
        return;
    engine::Transform& player = *player_transform;
    player.set_position(start->position());
    player.set_rotation(start->rotation());
    // Activation comes last, so a rig that starts inactive becomes active already standing at the
    // start point and facing the right way.
    player.game_object().set_active(true);
}
