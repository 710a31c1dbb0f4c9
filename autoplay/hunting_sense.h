#pragma once
// Steps of the journeys about how a shot flies and what it does: into the first
// desert level, a stag in sight, a shot that missed and where it went.

#include <glm/vec3.hpp>

namespace engine {
class CharacterDamage;
}

namespace autoplay {

class Bot;

namespace hunting_sense {

// From the splash into the first desert level with the free gun, Play pressed and
// a stag in sight; returns it.
engine::CharacterDamage& into_first_level(Bot& bot);
// A hunter knows where the heart sits: low in the chest, behind the foreleg. Aims
// there, held into the wind, and fires; whether the round struck the stag.
bool shoot_heart(Bot& bot, engine::CharacterDamage& stag);
// The pause menu's way back to a main menu.
void leave_by_pause_menu(Bot& bot);

} // namespace hunting_sense

} // namespace autoplay
