// A mission lost to predators: the zombie horde (wolves, lions and tigers) on the
// industry ground, walked into without firing a shot until the bites kill the player.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"

namespace autoplay::journeys {

void mission_lost_predator(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Zombie");
    steps::leave_weapon_shop(bot, false);
    bot.wait_scene("Free Hunting");
    bot.press("Play", Bot::scene_wait);
    // The horde's clock runs 300 s; the bites must end the mission well before it.
    bot.walk_into_animals("the horde until the player is killed", [&] { return steps::end_menu_shows(bot, "Mission Failed"); },
                          60 * 240);
    bot.press("Main Menu");
    bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                   Bot::scene_wait);
}

} // namespace autoplay::journeys
