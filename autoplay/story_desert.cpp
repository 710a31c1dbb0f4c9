// The desert map from its first level to its last.
#include "autoplay/journeys.h"
#include "autoplay/story.h"

namespace autoplay::journeys {
void story_desert(Bot& bot) { play_story_map(bot, {.map_button = "Desert", .mission_scene = "Desert Hunting"}); }
} // namespace autoplay::journeys
