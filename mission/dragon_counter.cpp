/*
 * Creates the mission-complete menu from its template and, in the same call, has its `Gameover`
 * component fill the texts, pay the reward and store the progress.
 */
#include "mission/dragon_counter.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "mission/gameover.h"
#include "state/content_names.h"
#include "state/game_log.h"

ENGINE_REGISTER(DragonCounter, "DragonCounter") { }

void DragonCounter::LevelComplete()
{
    engine::Log::info("Called");
    engine::Ref<engine::GameObject> menu = engine::instantiate(MenuTemplates::path(MenuTemplates::Gameover));
    engine::GameObject* object = menu.get();
    if (!object)
        return; // the loader has reported the missing template
    // Without this component the menu stays open but unfilled; only the error is logged.
    if (auto* gameover = object->get_component<Gameover>())
        gameover->LevelCompleteCall();
    else
        GameLog::error("DragonCounter.LevelComplete", MenuTemplates::path(MenuTemplates::Gameover) + " has no Gameover component");
}
