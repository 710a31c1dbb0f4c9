/*
 * Plays a map's levels in one loop: the list is counted and the shop passed once, before level 1,
 * then each win leads to the next mission or back to a main menu.
 */
#include "autoplay/story.h"

#include "autoplay/bot.h"
#include "autoplay/steps.h"

namespace autoplay {

void play_story_map(Bot& bot, const StoryMap& map)
{
    steps::to_hunting_menu(bot);
    steps::to_level_list(bot, map.map_button);
    const int listed = steps::level_count(bot);
    bot.check("the " + map.map_button + " map lists " + std::to_string(listed) + " levels", listed > 0);
    const int levels = map.levels > 0 ? map.levels : listed;
    steps::pick_level(bot, 1);
    steps::leave_weapon_shop(bot, true);
    for (int level = 1; level <= levels; ++level) {
        bot.wait_scene(map.mission_scene);
        bot.press("Play", Bot::scene_wait);
        if (map.on_play)
            map.on_play(bot, level);
        bot.hunt("level " + std::to_string(level),
                 [&] { return steps::end_menu_shows(bot, "Mission Complete") || steps::end_menu_shows(bot, "Mission Failed"); },
                 60 * 300);
        // The hunt also stops on a failed mission, so the title has to tell a win from a loss.
        bot.check("level " + std::to_string(level) + " is won", steps::end_menu_shows(bot, "Mission Complete"));
        // With 4 levels wanted and 6 listed, levels 1 to 3 go on and level 4 leaves.
        if (level < listed && level < levels) {
            bot.press("Next");
            continue;
        }
        bot.press("Main Menu");
        bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                       Bot::scene_wait);
    }
}

} // namespace autoplay
