// The kill cam: a stag of the first desert level shot through the heart is replayed
// from behind the round, the replay names the shot and hides the HUD, and a click
// skips it back to the hunt, where the heart's bonus still shows.
#include "autoplay/bot.h"
#include "autoplay/hunting_sense.h"
#include "autoplay/journeys.h"
#include "engine/kit/character_damage.h"

namespace autoplay::journeys {

void kill_cam(Bot& bot)
{
    engine::CharacterDamage& stag = hunting_sense::into_first_level(bot);
    const bool struck = hunting_sense::shoot_heart(bot, stag);
    bot.check("one round through the heart killed it", struck && stag.is_dead());

    const auto replaying = [&] { return bot.shows_text("Kill Cam") && bot.button("Skip").has_value(); };
    bot.wait_until("the kill cam replays the shot", replaying, 10);
    bot.check("the replay names the heart shot", bot.shows_text("Heart shot, "), bot.describe_screen());
    bot.check("the HUD is out of the way", !bot.shows_text("RANGE"));
    bot.idle(120, "watch the round fly to the stag and the stag fall");
    bot.check("the replay is still on", replaying());
    bot.press("Skip");
    bot.wait_until("back in the hunt", [&] { return !replaying() && bot.in_play() && bot.shows_text("RANGE"); });
    bot.wait_text("Heart shot +25");
    hunting_sense::leave_by_pause_menu(bot);
}

} // namespace autoplay::journeys
