#pragma once
// A hunted animal's hit points: the kit's character damage with the game's kill
// counting in its death step (the remaining-kill counter, the mission completed once
// when it reaches exactly 0, the kill's facts, `onDie`). Details: docs/game.md
// ("Component notes").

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
