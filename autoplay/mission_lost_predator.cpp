// A mission lost to a predator: free hunting on the industry ground, where lions and
// tigers roam, without firing a shot until a bite kills the player.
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
    bot.wait_until("the player is killed", [&] { return steps::end_menu_shows(bot, "Mission Failed"); }, 60 * 300);
    bot.press("Main Menu");
    bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                   Bot::scene_wait);
}

} // namespace autoplay::journeys
