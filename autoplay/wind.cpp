// The wind of the first desert level (from the east) at a long shot: aimed straight
// at a stag (allowing for the drop and its walk, not the wind) the round is blown
// past it, downwind; held off into the wind, a round strikes it.
#include "autoplay/bot.h"
#include "autoplay/hunting_sense.h"
#include "autoplay/journeys.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/kit/character_damage.h"
#include "engine/kit/gun.h"
#include "engine/kit/projectile.h"
#include "engine/kit/wind.h"

#include <glm/geometric.hpp>

#include <string>

namespace autoplay::journeys {

namespace {

// Sideways metres the wind carries the selected gun's round at `distance`.
float drift_at(Bot& bot, float distance)
{
    const engine::Gun* gun = bot.gun();
    const std::optional<glm::vec3> eye = bot.eye();
    if (!gun || !eye)
        return 0.0f;
    engine::Ballistics windy = gun->ballistics(), calm = windy;
    calm.wind = glm::vec3(0.0f);
    const glm::vec3 ahead(0.0f, 0.0f, 1.0f);
    return glm::distance(windy.at_distance(*eye, ahead, distance).position, calm.at_distance(*eye, ahead, distance).position);
}

} // namespace

void wind(Bot& bot)
{
    engine::CharacterDamage& stag = hunting_sense::into_first_level(bot);
    const glm::vec3 blows = engine::Wind::current_velocity();
    bot.check("the level has a cross wind", glm::length(blows) > 2.0f);
    engine::Ref<engine::GameObject> alive = &stag.game_object();
    auto body = [&] { return alive ? Bot::body_of(stag) : glm::vec3(0.0f); };
    auto distance = [&] { return bot.eye() ? glm::distance(*bot.eye(), body()) : 0.0f; };

    // Far enough that the wind carries a round more than the stag's length.
    bot.back_off("for a long shot", stag, [&] { return drift_at(bot, distance()) > 1.8f; }, 60 * 30);
    bot.note("the stag is " + std::to_string(static_cast<int>(distance())) + " m away; the wind carries a round " +
             std::to_string(drift_at(bot, distance())).substr(0, 3) + " m");

    const Bot::AimedShot straight = bot.take_shot("straight at the stag", stag, body, Bot::WindHold::Ignore, 0.1f);
    bot.check("the straight shot missed", !straight.struck);
    const glm::vec3 downwind = glm::normalize(blows);
    bot.check("it was blown downwind of the stag", glm::dot(straight.point - body(), downwind) > 0.8f);

    bool struck = false;
    for (int i = 0; i < 3 && !struck && !stag.is_dead(); ++i)
        struck = bot.take_shot("held off into the wind", stag, body, Bot::WindHold::Into, 0.1f).struck;
    bot.check("a shot held off into the wind struck the stag", struck);
    hunting_sense::leave_by_pause_menu(bot);
}

} // namespace autoplay::journeys
