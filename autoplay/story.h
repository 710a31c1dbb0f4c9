#pragma once
// A story map played through: the level list, the weapon shop with a purchase, every
// level of the map won and continued with "Next", and the last one back to the menu.
// Shared by the desert and the industry journeys.

#include <string>

namespace autoplay {
class Bot;
void play_story_map(Bot& bot, const std::string& map_button, const std::string& mission_scene);
} // namespace autoplay
