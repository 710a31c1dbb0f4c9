#include "mission/hunted_character.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "mission/dragon_counter.h"
#include "mission/game_manager.h"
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

    raise_on_die();
}

void HuntedCharacter::checkLevelClear() { complete_mission(); }

void HuntedCharacter::complete_mission()
{
    engine::Time::set_scale(0.0f);
    DragonCounter::LevelComplete();
}
