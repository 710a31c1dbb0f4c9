/*
 * Turns hits on an animal into weighted damage, and its death into a score bonus, a published kill
 * record and possibly the end of the mission. `hit_amount` leaves the struck zone, bonus and vital
 * flag in members that the death step reads later, so a hit has to be weighed before its death is
 * handled. The remaining-kill counter is shared through `Constants`.
 */
#include "mission/hunted_character.h"

#include "animals/vital_zone.h"
#include "animals/wound.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/physics/collider.h"
#include "engine/prefs/pref_store.h"
#include "mission/animal_info.h"
#include "mission/dragon_counter.h"
#include "mission/game_manager.h"
#include "mission/kill_facts.h"
#include "mission/level_clear_watch.h"
#include "state/constants.h"
#include "state/pref_keys.h"

ENGINE_REGISTER(HuntedCharacter, "HuntedCharacter")
{
    r.base<engine::CharacterDamage>();
}

void HuntedCharacter::death_step()
{
    // The four-second delay outlasts the three-second call below, which needs this object to still
    // exist.
    engine::destroy(game_object(), 4.0f);

    engine::Log::info("to : " + std::to_string(Constants::EnemyCounter));
    --Constants::EnemyCounter;
    engine::Log::info("left : " + std::to_string(Constants::EnemyCounter));
    SniperMode::GameManager::kill_counted();

    // Only the step from 1 to 0 matches; a further death takes the counter to -1 and schedules
    // nothing.
    if (Constants::EnemyCounter == 0) {
        invoke<&HuntedCharacter::checkLevelClear>(3.0f);
        LevelClearWatch::watch(*this, 3.0f); // in case the animal goes first
    }

    if (m_vital && m_bonus > 0)
        engine::Prefs::set_int(PrefKeys::score, engine::Prefs::get_int(PrefKeys::score) + m_bonus);
    // Built here and not in the delayed call, because the facts are read from the shot still being
    // delivered.
    KillFeed::publish(kill_facts());
    raise_on_die();
}

float HuntedCharacter::hit_amount(float amount)
{
    VitalZone::Strike strike;
    // Body figures are the starting point, so damage from no gun is weighed as a body hit.
    VitalZone::figures("body", strike);
    if (const engine::Gun::Shot* shot = engine::Gun::shot_being_delivered())
        strike = VitalZone::resolve(game_object(), *shot, shot->struck.get());
    // Every hit overwrites these, so a heart wound followed by a fatal body hit counts as a body
    // kill.
    m_zone = strike.zone;
    m_bonus = strike.bonus;
    m_vital = strike.vital;
    return amount * strike.multiplier;
}

void HuntedCharacter::hurt_step(float)
{
    if (Wound* wound = get_component<Wound>())
        wound->wounded();
}

KillFacts HuntedCharacter::kill_facts() const
{
    KillFacts kill;
    const AnimalInfo* info = get_component<AnimalInfo>();
    kill.animal = info ? SniperMode::animal_name(info->Kind) : game_object().name();
    kill.level = Constants::currentlevel;
    kill.scene = engine::Engine::current().scenes().active_scene_name();
    kill.animal_object = &game_object();
    kill.zone = m_zone;
    kill.vital = m_vital;
    kill.bonus = m_vital ? m_bonus : 0;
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
        // Two equal points keep the path at the two-point minimum that a replay needs.
        kill.path = {kill.start, kill.impact};
    }
    return kill;
}

void HuntedCharacter::checkLevelClear() { complete_mission(); }

void HuntedCharacter::complete_mission()
{
    // This also halts the mission clock, which counts game seconds.
    engine::Time::set_scale(0.0f);
    DragonCounter::LevelComplete();
}
