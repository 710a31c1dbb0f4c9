#pragma once
// A hunted animal's hit points: the kit's character-damage component with the
// game's kill counting added to its death step.
//
// The death step runs once, on the hit that takes the hit points from above 0 to 0
// or below, inside the kit's damage handling:
//   1. the animal's object is destroyed 4 s of game time later;
//   2. "to : " + `Constants::EnemyCounter` is logged, the counter goes down by one and
//      "left : " + the new value is logged; the hunting controller's remaining-kill
//      text shows the new count;
//   3. the death that makes the counter exactly 0 asks for `checkLevelClear` 3 s of
//      game time later (1 s before the object goes): that call stops game time and
//      opens the mission-complete menu. Later deaths take the counter below 0 and ask
//      for nothing, so a mission is completed once. An animal removed before that
//      call falls due (a big cat that bit or passed the player) leaves a
//      `LevelClearWatch` that completes the mission in its place;
//   4. a kill in a vital zone pays the zone's bonus into "score"; the kill's facts
//      (mission/kill_facts.h) are published from the shot that is being delivered;
//   5. `onDie` is raised. The wave spawner that instantiated the animal listens to it
//      (it adds its listener in code); the animal's own death handling may be bound
//      in content.
// The kit's own death handling (sounds, slow motion, ragdoll) follows.
//
// Content: {"type": "HuntedCharacter", "hit_points": 100, ...the kit's fields}

#include "engine/kit/character_damage.h"

#include <string>

struct KillFacts;

class HuntedCharacter final : public engine::CharacterDamage {
public:
    // Stops game time and opens the mission-complete menu; the delayed call of the
    // death that ends the counter.
    void checkLevelClear();
    // What `checkLevelClear` does, for the watch that stands in for an animal that
    // went before its call fell due (mission/level_clear_watch.h).
    static void complete_mission();

    // The zone the last hit struck ("body" when the animal has no zones or the hit
    // came from no gun), and its bonus.
    const std::string& last_zone() const { return m_zone; }

protected:
    void death_step() override;
    // Weighs a gun's hit by the zone it struck (animals/vital_zone.h).
    float hit_amount(float amount) override;
    // A wounded animal runs and bleeds (animals/wound.h).
    void hurt_step(float amount) override;

private:
    KillFacts kill_facts() const;
    std::string m_zone = "body";
    int m_bonus = 0;
    bool m_vital = false;
};
