// The "Zombie" mode of the hunting main menu, played in "Free Hunting": the horde is
// hunted until the mission is won.
#include "autoplay/journeys.h"
#include "autoplay/modes.h"

namespace autoplay::journeys {
void zombie(Bot& bot) { play_mode(bot, "Zombie", "Free Hunting", 0); }
} // namespace autoplay::journeys
