// The vehicle menus: from the hunting main menu to the vehicle template's menu, its
// item shop with a vehicle bought, and a course ridden to its clear menu and, on a
// second run, to a crash.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"
#include "engine/core/input.h"
#include "engine/input/input_driver.h"

namespace autoplay::journeys {

void item_shop(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Vehicles");
    bot.wait_scene("MainMenu");
    bot.press("Garage");
    const std::string before = steps::coin_label(bot);
    bot.press(">");
    bot.press("Buy");
    bot.wait_until("the balance drops from " + before, [&] { return steps::coin_label(bot) != before; });
    bot.press("Play");
    bot.wait_button("Ride", Bot::scene_wait);
    bot.press("Ride");
    bot.door().hold_key(engine::Key::W);
    bot.wait_until("the course is cleared", [&] { return bot.shows_text("Level Clear"); }, 60 * 180);
    bot.door().release_key(engine::Key::W);
    bot.press("Restart");
    bot.door().hold_key(engine::Key::D);
    bot.door().hold_key(engine::Key::W);
    bot.wait_until("the vehicle crashes", [&] { return bot.shows_text("Level Failed"); }, 60 * 180);
    bot.door().release_key(engine::Key::W);
    bot.door().release_key(engine::Key::D);
    bot.press("Main Menu");
    bot.wait_scene("MainMenu", Bot::scene_wait);
}

} // namespace autoplay::journeys
