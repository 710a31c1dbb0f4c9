// The endless-runner mode of the hunting main menu: the weapon shop, then the riding
// scene, ridden flat out until the run ends in a menu.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"
#include "engine/core/input.h"
#include "engine/input/input_driver.h"

namespace autoplay::journeys {

void endless_runner(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Endless Runner");
    steps::leave_weapon_shop(bot, false);
    bot.wait_scene("Level3");
    if (bot.button("Play"))
        bot.press("Play");
    bot.door().hold_key(engine::Key::W);
    bot.wait_until("the run ends in a menu", [&] { return bot.button("Main Menu").has_value() || bot.button("Restart").has_value(); },
                   60 * 240);
    bot.door().release_key(engine::Key::W);
    bot.press("Main Menu");
    bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                   Bot::scene_wait);
}

} // namespace autoplay::journeys
