/*
 * Replaces the kit's death routine with one that plays the kit's effects, then opens the end menu
 * and tells it the level failed.
 */
#include "player/mission_player.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "mission/gameover.h"
#include "state/content_names.h"
#include "state/game_log.h"

ENGINE_REGISTER(MissionPlayer, "MissionPlayer") { r.base<engine::FirstPersonPlayer>(); }

engine::Routine MissionPlayer::death_routine()
{
    play_death_effects();
    engine::Ref<engine::GameObject> menu = engine::instantiate(MenuTemplates::path(MenuTemplates::Gameover));
    // The co_return is also what makes this body a coroutine, as it awaits nothing; a plain return
    // would not compile.
    if (!menu)
        co_return; // the missing template is logged by instantiate
    if (auto* gameover = menu->get_component<Gameover>())
        gameover->LevelFailedCall();
    else
        GameLog::error(*this, "\"" + MenuTemplates::path(MenuTemplates::Gameover) + "\" has no Gameover component; the mission is not failed");
}
