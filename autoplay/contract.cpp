// The "Contract Kill" mode of the hunting main menu, played in "Desert Hunting".
#include "autoplay/journeys.h"
#include "autoplay/modes.h"

namespace autoplay::journeys {
void contract(Bot& bot) { play_mode(bot, "Contract Kill", "Desert Hunting", 0); }
} // namespace autoplay::journeys
