// The vehicle menus: from the hunting main menu to the vehicle template's menu, its
// item shop with a vehicle bought, a course ridden to its clear menu, the same
// course ridden off the ridge to a crash, and back to the hunting main menu.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"
#include "engine/core/input.h"
#include "engine/input/input_driver.h"

namespace autoplay::journeys {

void item_shop(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Vehicle Menu");
    bot.wait_scene("MainMenu");
    bot.next_frame();
    if (bot.button("Accept"))
        bot.press("Accept"); // the vehicle menu asks for its own consent once
    bot.press("Item Shop");
    bot.press("Road Racer");
    const std::string before = steps::coin_label(bot);
    bot.press("Buy");
    bot.wait_until("the balance drops from " + before, [&] { return steps::coin_label(bot) != before; });
    bot.press("Ride");
    bot.wait_scene("Riding");

    // Straight down the course to the parking, throttle held.
    bot.door().hold_key(engine::Key::W);
    bot.wait_until("the course is cleared", [&] { return bot.shows_text("Level Clear"); }, 60 * 60);
    bot.door().release_key(engine::Key::W);
    bot.press("Restart");
    bot.wait_until("the ride starts again", [&] { return !bot.shows_text("Level Clear") && !bot.button("Restart"); },
                   Bot::scene_wait);
    bot.idle(30, "the vehicle settles");

    // Full right lock off the ridge.
    bot.door().hold_key(engine::Key::W);
    bot.door().hold_key(engine::Key::D);
    bot.wait_until("the vehicle crashes", [&] { return bot.shows_text("Mission Failed"); }, 60 * 20);
    bot.door().release_key(engine::Key::D);
    bot.door().release_key(engine::Key::W);
    bot.press("Main Menu");
    bot.wait_scene("MainMenu");
    bot.press("HUNTING", Bot::scene_wait);
    bot.wait_scene(steps::hunting_menu);
}

} // namespace autoplay::journeys
