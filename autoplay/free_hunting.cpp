// The "Free Hunting" mode of the hunting main menu, played in "Free Hunting".
#include "autoplay/journeys.h"
#include "autoplay/modes.h"

namespace autoplay::journeys {
void free_hunting(Bot& bot) { play_mode(bot, "Free Hunting", "Free Hunting", 2); }
} // namespace autoplay::journeys
