/*
 * Plays one mode from the main menu and back; the kill count chooses between hunting to a required
 * win and stopping once the on-screen counter reaches it.
 */
#include "autoplay/modes.h"

#include "autoplay/bot.h"
#include "autoplay/steps.h"
#include "engine/core/input.h"

#include <cctype>
#include <string>

namespace autoplay {

namespace {
// The first whole number in a label ("Kills: 3" -> 3); 0 when it has none.
int number_in(const std::string& text)
{
    // Digits build up until the first other character after them: "Kills: 12/30" gives 1, then 12,
    // and stops at the slash.
    int n = 0;
    bool seen = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            n = n * 10 + (c - '0');
            seen = true;
        } else if (seen) {
            break;
        }
    }
    return n;
}
} // namespace

void play_mode(Bot& bot, const std::string& mode_button, const std::string& scene, int kills)
{
    steps::to_hunting_menu(bot);
    bot.press(mode_button);
    steps::leave_weapon_shop(bot, false);
    bot.wait_scene(scene);
    if (bot.button("Play"))
        bot.press("Play");
    // A hidden or absent counter reads "", which number_in turns into 0, so it cannot meet a
    // positive target.
    const std::string label = "Canvas/Gameplay/TotalKilled";
    const auto ended = [&] { return steps::end_menu_shows(bot, "Mission Complete") || steps::end_menu_shows(bot, "Mission Failed"); };
    if (kills <= 0) {
        bot.hunt("until the mission ends", ended, 60 * 240);
        bot.check("the mission is won", steps::end_menu_shows(bot, "Mission Complete"));
    }
    else
        bot.hunt(std::to_string(kills) + " animals", [&] { return number_in(bot.text_at(label)) >= kills || ended(); },
                 60 * 240);
    // An end menu already offers Main Menu; a hunt stopped by its count must be paused first.
    if (!ended()) {
        bot.tap(engine::Key::Escape, "Escape");
        bot.wait_button("Resume");
    }
    bot.press("Main Menu");
    bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                   Bot::scene_wait);
}

} // namespace autoplay
