// The hunting main menu's links: rate (the store page), the privacy policy and share.
// A headless game shows a notice for an opened address instead of a browser.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"

namespace autoplay::journeys {

void links(Bot& bot)
{
    steps::to_hunting_menu(bot);
    bot.press("Rate");
    bot.wait_text("store.example.org");
    bot.press("Privacy Policy");
    bot.wait_text("privacy");
    bot.press("Share");
    bot.wait_button("Story Hunt");
}

} // namespace autoplay::journeys
