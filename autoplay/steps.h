#pragma once
// Steps several journeys share: from the splash to the hunting main menu, the level
// list and the weapon shop, and a mission from its briefing to its end menu.

#include <string>

namespace autoplay {

class Bot;

namespace steps {

inline const std::string hunting_menu = "MainMenuSniper";

// The coin balance a menu shows ("$500"); "" when no coin label is on screen.
std::string coin_label(Bot& bot);
// From the splash to the hunting main menu, accepting the privacy notice when it
// shows (a fresh install).
void to_hunting_menu(Bot& bot);
// Main menu -> "Story Hunt" -> the level list, on the map whose button is `map`.
void to_level_list(Bot& bot, const std::string& map);
// Presses the level button showing `number` in the level list.
void pick_level(Bot& bot, int number);
// How many level buttons the level list shows (buttons labelled 1, 2, ...).
int level_count(Bot& bot);
// In the weapon shop: buys the next gun when `buy` and the coins allow, then
// "Continue" into the mission scene.
void leave_weapon_shop(Bot& bot, bool buy);
// From the briefing: "Play", then hunts until an end menu shows.
void play_mission_to_end(Bot& bot, int max_frames);
// Whether an end menu with this title is on screen ("Mission Complete").
bool end_menu_shows(Bot& bot, const std::string& title);

} // namespace steps

} // namespace autoplay
