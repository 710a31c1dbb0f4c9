// A clean kill: a stag of the first desert level shot through the heart dies at
// once, the HUD says "Heart shot +25" and the coins grow by the bonus.
#include "autoplay/bot.h"
#include "autoplay/hunting_sense.h"
#include "autoplay/journeys.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/kit/character_damage.h"

namespace autoplay::journeys {

void vital_shot(Bot& bot)
{
    engine::CharacterDamage& stag = hunting_sense::into_first_level(bot);
    // A hunter knows where the heart sits: low in the chest, behind the foreleg.
    const engine::Transform* heart = stag.transform().find("Heart");
    bot.check("the stag has a heart to aim at", heart != nullptr);
    engine::Ref<engine::GameObject> alive = &stag.game_object();
    const Bot::AimedShot shot = bot.take_shot(
        "the stag's heart", stag, [&] { return alive ? heart->position() : glm::vec3(0.0f); }, Bot::WindHold::Into, 0.05f);
    bot.check("the round struck the stag", shot.struck);
    bot.check("one round killed it", stag.is_dead());
    bot.wait_text("Heart shot +25");
    hunting_sense::leave_by_pause_menu(bot);
}

} // namespace autoplay::journeys
