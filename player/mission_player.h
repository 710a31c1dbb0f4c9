#pragma once
// The player of a hunting mission: the kit's first-person player (hit points, damage,
// regeneration, movement, pause input) whose death fails the mission.
//
// Death: when a hit leaves the hit points below 1 (the kit runs this once per fall;
// a hit while already below 1 runs nothing), the kit's own death effects run (the
// death sound, the player stops), then the end-of-mission menu `MenuTemplates::Gameover` is
// instantiated and `Gameover::LevelFailedCall` is called on it: "Mission Failed".
// The player does not restart the level; the menu's buttons do. A missing template
// or a template without `Gameover` is logged; the player stays dead.
//
// Hit points: `apply_damage(amount, attacker, melee)` for bites and shots,
// `add_hit_points(amount)` for bonuses (no cap), both from the kit.
//
// The class is open so that the rig can add its per-frame steps in
// `on_player_frame`.
//
// Content: {"type": "MissionPlayer", "hit_points": 100, "max_hit_points": 100,
//           ...the kit's fields}

#include "engine/kit/first_person_player.h"

class MissionPlayer : public engine::FirstPersonPlayer {
protected:
    engine::Routine death_routine() override;
};
