#pragma once
// A story map played through: the level list, the weapon shop with a purchase, every
// level of the map won and continued with "Next", and the last one back to the menu.
// Shared by the desert, the industry and the night-vision journeys.

#include <functional>
#include <string>

namespace autoplay {

class Bot;

struct StoryMap {
    std::string map_button;    // the level list's button for the map ("Desert")
    std::string mission_scene; // the scene its levels play in
    // Levels to play, from level 1 on; 0: every level the list shows.
    int levels = 0;
    // Called in each level right after "Play", before the hunt (level from 1).
    std::function<void(Bot&, int level)> on_play;
};

void play_story_map(Bot& bot, const StoryMap& map);

} // namespace autoplay
