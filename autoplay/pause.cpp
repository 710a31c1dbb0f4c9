// The pause menu of a mission (the free hunt in the industry yard): pause and
// resume, restart, settings from the pause menu, and the main menu.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"
#include "engine/core/input.h"

#include <utility>

namespace autoplay::journeys {

void pause(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Free Hunting");
    steps::leave_weapon_shop(bot, false);
    bot.wait_scene("Free Hunting");
    bot.press("Play", Bot::scene_wait);
    bot.idle(60, "play for a second");

    // Escape and P (the pause input) each open the pause menu; resuming plays on.
    for (auto [key, name] : {std::pair{engine::Key::Escape, "Escape"}, std::pair{engine::Key::P, "P"}}) {
        bot.tap(key, name);
        bot.wait_button("Resume");
        bot.check("the game stands still", !bot.in_play());
        bot.press("Resume");
        bot.wait_until("play again", [&] { return bot.in_play(); });
    }

    bot.tap(engine::Key::Escape, "Escape");
    bot.press("Restart");
    bot.press("Play", Bot::scene_wait);
    bot.wait_until("play again", [&] { return bot.in_play(); });

    bot.tap(engine::Key::Escape, "Escape");
    bot.press("Settings", Bot::short_wait, "PauseMenu");
    bot.press("Close");
    bot.press("Main Menu");
    bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                   Bot::scene_wait);
}

} // namespace autoplay::journeys
