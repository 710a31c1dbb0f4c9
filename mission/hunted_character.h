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
//   4. the kill's facts (mission/kill_facts.h) are published from the shot that is
//      being delivered;
//   5. `onDie` is raised. The wave spawner that instantiated the animal listens to it
//      (it adds its listener in code); the animal's own death handling may be bound
//      in content.
// The kit's own death handling (sounds, slow motion, ragdoll) follows.
//
// Content: {"type": "HuntedCharacter", "hit_points": 100, ...the kit's fields}

#include "engine/kit/character_damage.h"

struct KillFacts;

class HuntedCharacter final : public engine::CharacterDamage {
public:
    // Stops game time and opens the mission-complete menu; the delayed call of the
    // death that ends the counter.
    void checkLevelClear();
    // What `checkLevelClear` does, for the watch that stands in for an animal that
    // went before its call fell due (mission/level_clear_watch.h).
    static void complete_mission();

protected:
    void death_step() override;

private:
    KillFacts kill_facts() const;
};
