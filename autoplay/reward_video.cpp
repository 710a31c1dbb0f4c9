// A rewarded video from the hunting main menu: "Free Coins", the advert plays to its
// end, and the balance grows by 50.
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
    const int coins = std::atoi(before.c_str() + 1);
    bot.press("Free Coins");
    const std::string after = "$" + std::to_string(coins + 50);
    bot.wait_until("the balance reads " + after, [&] { return steps::coin_label(bot) == after; }, 60 * 60);
}

} // namespace autoplay::journeys
