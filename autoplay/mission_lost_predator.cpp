// A mission lost to predators: the free hunt in the industry yard, where big cats run
// down the middle lane at the player, met without firing a shot until the bites kill
// the player.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"

namespace autoplay::journeys {

void mission_lost_predator(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Free Hunting");
    steps::leave_weapon_shop(bot, false);
    bot.wait_scene("Free Hunting");
    bot.press("Play", Bot::scene_wait);
    // A hunter who never shoots stands in the cats' lane. The clock runs 300 s; the
    // bites must end the mission well before it.
    bot.wait_until("the player is bitten to death", [&] { return steps::end_menu_shows(bot, "Mission Failed"); }, 60 * 240);
    bot.press("Main Menu");
    bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                   Bot::scene_wait);
}

} // namespace autoplay::journeys
