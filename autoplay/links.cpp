// The hunting main menu's links: rate and share (the store page) and the privacy
// policy. Where no browser opens an address the game shows it in a notice, which the
// bot reads and closes with "OK".
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"

namespace autoplay::journeys {

void links(Bot& bot)
{
    steps::to_hunting_menu(bot);
    const struct {
        const char* button;
        const char* address; // part of the address the notice shows
    } links[] = {{"Rate", "store"}, {"Privacy Policy", "privacy"}, {"Share", "store"}};
    for (auto& link : links) {
        bot.press(link.button);
        bot.wait_text("No browser could open this address");
        bot.check(std::string("the notice shows the ") + link.address + " address", bot.shows_text(link.address));
        bot.press("OK");
        bot.wait_until("the notice is gone", [&] { return !bot.shows_text("No browser could open this address"); });
    }
    bot.wait_button("Story Hunt");
}

} // namespace autoplay::journeys
