#include "mission/hunted_character.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "mission/dragon_counter.h"
#include "engine/kit/gun.h"
#include "mission/animal_info.h"
#include "mission/game_manager.h"
#include "mission/kill_facts.h"
#include "mission/level_clear_watch.h"
#include "state/constants.h"

ENGINE_REGISTER(HuntedCharacter, "HuntedCharacter")
{
    r.base<engine::CharacterDamage>();
    r.method("checkLevelClear", &HuntedCharacter::checkLevelClear);
}

void HuntedCharacter::death_step()
{
    engine::destroy(game_object(), 4.0f);

    engine::Log::info("to : " + std::to_string(Constants::EnemyCounter));
    --Constants::EnemyCounter;
    engine::Log::info("left : " + std::to_string(Constants::EnemyCounter));
    SniperMode::GameManager::kill_counted();

    if (Constants::EnemyCounter == 0) {
        invoke("checkLevelClear", 3.0f);
        LevelClearWatch::watch(*this, 3.0f); // in case the animal goes first
    }

    KillFeed::publish(kill_facts());
    raise_on_die();
}

KillFacts HuntedCharacter::kill_facts() const
{
    KillFacts kill;
    const AnimalInfo* info = get_component<AnimalInfo>();
    kill.animal = info ? SniperMode::animal_name(info->Kind) : game_object().name();
    kill.level = Constants::currentlevel;
    kill.scene = engine::Engine::current().scenes().active_scene_name();
    kill.animal_object = &game_object();
    if (const engine::Gun::Shot* shot = engine::Gun::shot_being_delivered()) {
        kill.weapon = shot->weapon;
        kill.start = shot->start;
        kill.impact = shot->point;
        kill.distance = shot->distance;
        kill.path = shot->path;
        kill.time_of_flight = shot->time_of_flight;
    } else {
        // Not from a gun (a test, a content call): the animal where it stands.
        kill.start = kill.impact = transform().position();
        kill.path = {kill.start, kill.impact};
    }
    return kill;
}

void HuntedCharacter::checkLevelClear() { complete_mission(); }

void HuntedCharacter::complete_mission()
{
    engine::Time::set_scale(0.0f);
    DragonCounter::LevelComplete();
}
