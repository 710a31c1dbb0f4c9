#pragma once
// A play mode of the hunting main menu: its button, the weapon shop, its scene, then
// hunting: until the mission's end menu when `kills` is 0, else until the HUD's kill
// counter reads `kills` and back to the main menu through the pause menu.

#include <string>

namespace autoplay {
class Bot;
void play_mode(Bot& bot, const std::string& mode_button, const std::string& scene, int kills);
} // namespace autoplay
