// A clean kill: a stag of the first desert level shot through the heart dies at
// once, the HUD says "Heart shot +25" and the coins grow by the bonus.
#include "autoplay/bot.h"
#include "autoplay/hunting_sense.h"
#include "autoplay/journeys.h"
#include "engine/kit/character_damage.h"

namespace autoplay::journeys {

void vital_shot(Bot& bot)
{
    engine::CharacterDamage& stag = hunting_sense::into_first_level(bot);
    bot.check("the round struck the stag", hunting_sense::shoot_heart(bot, stag));
    bot.check("one round killed it", stag.is_dead());
    bot.wait_text("Heart shot +25");
    hunting_sense::leave_by_pause_menu(bot);
}

} // namespace autoplay::journeys
