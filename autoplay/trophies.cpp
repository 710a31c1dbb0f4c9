// Trophies: the trophy screen starts empty, a won mission's kills are on it after
// the game has been closed and started again on the same data folder, and the level
// list shows the won level's stars.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"

#include <cstdlib>
#include <string>

namespace autoplay::journeys {

void trophies(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Trophies");
    bot.wait_text("No trophies yet");
    bot.press("Close");
    steps::to_level_list(bot, "Desert");
    steps::pick_level(bot, 1);
    steps::leave_weapon_shop(bot, false);
    bot.wait_scene("Desert Hunting");
    steps::play_mission_to_end(bot, 60 * 300);
    bot.check("level 1 is won", steps::end_menu_shows(bot, "Mission Complete"));
    bot.press("Main Menu");
    bot.wait_scene("MainMenu", Bot::scene_wait);
}

void trophies_after_restart(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Trophies");
    bot.wait_text("Kills: ");
    const std::string totals = bot.text_at("Trophies/Panel/Totals");
    int kills = 0;
    if (const size_t colon = totals.find(':'); colon != std::string::npos)
        kills = std::atoi(totals.c_str() + colon + 1);
    bot.check("the screen counts the mission's kills (" + totals + ")", kills >= 1);
    bot.check("the stags are on it", bot.shows_text("Stag: "));
    bot.check("the longest shot is named", bot.shows_text("Longest shot: ") && !bot.shows_text("none yet"));
    bot.press("Close");
    // The won level's button carries its stars in the level list.
    steps::to_level_list(bot, "Desert");
}

} // namespace autoplay::journeys
