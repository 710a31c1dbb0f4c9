// The settings panel of the hunting main menu: music and sound switched off and on
// again, then closed.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"

namespace autoplay::journeys {

void settings(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Settings");
    bot.wait_button("Close");
    for (const char* row : {"Music", "SlowMo"}) {
        const std::string within = std::string("Settings/Panel/") + row;
        bot.press("On", Bot::short_wait, within);
        bot.press("Off", Bot::short_wait, within);
    }
    bot.press("Close");
    bot.wait_until("the settings panel is closed", [&] { return !bot.button("Close"); });
    bot.wait_button("Story Hunt");
}

} // namespace autoplay::journeys
