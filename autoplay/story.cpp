#include "autoplay/story.h"

#include "autoplay/bot.h"
#include "autoplay/steps.h"

namespace autoplay {

void play_story_map(Bot& bot, const std::string& map_button, const std::string& mission_scene)
{
    steps::to_hunting_menu(bot);
    steps::to_level_list(bot, map_button);
    const int levels = steps::level_count(bot);
    bot.check("the " + map_button + " map lists " + std::to_string(levels) + " levels", levels > 0);
    steps::pick_level(bot, 1);
    steps::leave_weapon_shop(bot, true);
    for (int level = 1; level <= levels; ++level) {
        bot.wait_scene(mission_scene);
        steps::play_mission_to_end(bot, 60 * 240);
        bot.check("level " + std::to_string(level) + " is won", steps::end_menu_shows(bot, "Mission Complete"));
        if (level < levels) {
            bot.press("Next");
            continue;
        }
        bot.press("Main Menu");
        bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                       Bot::scene_wait);
    }
}

} // namespace autoplay
