// A rewarded video from the hunting main menu: "Free Coins", the advert plays to its
// end and the balance grows by 50. Adverts take a moment to be ready after the start;
// until then the menu says no video is ready, and the player tries again a little
// later.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"

#include <cstdlib>

namespace autoplay::journeys {

void reward_video(Bot& bot)
{
    steps::to_hunting_menu(bot);
    const std::string before = steps::coin_label(bot);
    bot.check("the balance shows", !before.empty());
    const std::string after = "$" + std::to_string(std::atoi(before.c_str() + 1) + 50);
    for (int attempt = 1;; ++attempt) {
        bot.press("Free Coins");
        bool paid = false;
        for (int i = 0; i < 60 * 40 && !paid; ++i) {
            paid = steps::coin_label(bot) == after;
            if (!paid && i >= 60 && bot.button("Free Coins") && bot.shows_text("no video"))
                break; // not ready yet
            if (!paid)
                bot.next_frame();
        }
        if (paid)
            break;
        bot.check("a video is ready within 5 tries", attempt < 5, "the balance still reads " + steps::coin_label(bot));
        bot.idle(120, "no video was ready; try again");
    }
    bot.check("the balance reads " + after, steps::coin_label(bot) == after);
}

} // namespace autoplay::journeys
