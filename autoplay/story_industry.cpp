// The industry map from its first level to its last.
#include "autoplay/journeys.h"
#include "autoplay/story.h"

namespace autoplay::journeys {
void story_industry(Bot& bot) { play_story_map(bot, {.map_button = "Industry", .mission_scene = "Free Hunting"}); }
} // namespace autoplay::journeys
