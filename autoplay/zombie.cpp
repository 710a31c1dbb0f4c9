// The "Zombie" mode of the hunting main menu, played in "Free Hunting".
#include "autoplay/journeys.h"
#include "autoplay/modes.h"

namespace autoplay::journeys {
void zombie(Bot& bot) { play_mode(bot, "Zombie", "Free Hunting", 2); }
} // namespace autoplay::journeys
