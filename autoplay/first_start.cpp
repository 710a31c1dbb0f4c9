// The first start of a fresh install: the splash screen, the privacy notice on the
// hunting main menu with the starting balance, and the menu once it is accepted.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"

namespace autoplay::journeys {

void first_start(Bot& bot)
{
    bot.check("the splash screen is on", bot.scene() == "Start");
    bot.wait_scene(steps::hunting_menu);
    bot.wait_button("Accept");
    bot.check("the starting balance reads $500", steps::coin_label(bot) == "$500",
              "the coin label reads \"" + steps::coin_label(bot) + "\"");
    bot.press("Accept");
    bot.wait_until("the privacy notice is gone", [&] { return !bot.button("Accept"); });
    for (const char* mode : {"Story Hunt", "Contract Kill", "Settings"})
        bot.check(std::string("the main menu offers \"") + mode + "\"", bot.button(mode).has_value());
}

} // namespace autoplay::journeys
