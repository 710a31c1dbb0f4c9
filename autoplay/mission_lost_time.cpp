// A mission lost to the clock: the first desert level is started and left alone
// until its countdown runs out and the failure menu shows; then back to the menu.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"

namespace autoplay::journeys {

void mission_lost_time(Bot& bot)
{
    steps::to_hunting_menu(bot);
    steps::to_level_list(bot, "Desert");
    steps::pick_level(bot, 1);
    steps::leave_weapon_shop(bot, false);
    bot.wait_scene("Desert Hunting");
    bot.press("Play", Bot::scene_wait);
    bot.wait_until("the mission fails on time", [&] { return steps::end_menu_shows(bot, "Failed"); }, 60 * 300);
    bot.press("Main Menu");
    bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                   Bot::scene_wait);
}

} // namespace autoplay::journeys
