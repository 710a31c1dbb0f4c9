/*
 * Drives the menus into a running hunt, takes one aimed shot at the stag found there and leaves
 * through the pause menu, in that order: the shot needs the returned stag, and Escape needs a
 * level in play.
 */
#include "autoplay/hunting_sense.h"

#include "autoplay/bot.h"
#include "autoplay/steps.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/kit/character_damage.h"

namespace autoplay::hunting_sense {

engine::CharacterDamage& into_first_level(Bot& bot)
{
    steps::to_hunting_menu(bot);
    steps::to_level_list(bot, "Desert");
    steps::pick_level(bot, 1);
    steps::leave_weapon_shop(bot, false);
    bot.wait_scene("Desert Hunting");
    bot.press("Play", Bot::scene_wait);
    bot.wait_until("a stag in sight", [&] { return bot.animal_in_sight() != nullptr; }, Bot::scene_wait);
    return *bot.animal_in_sight();
}

bool shoot_heart(Bot& bot, engine::CharacterDamage& stag)
{
    const engine::Transform* heart = stag.transform().find("Heart");
    bot.check("the stag has a heart to aim at", heart != nullptr);
    engine::Ref<engine::GameObject> alive = &stag.game_object();
    // The point is asked for every frame, so alive is tested before heart is read; once that
    // reference is empty the origin is returned instead.
    return bot
        .take_shot("the stag's heart", stag, [&] { return alive ? heart->position() : glm::vec3(0.0f); },
                   Bot::WindHold::Into, 0.05f)
        .struck;
}

void leave_by_pause_menu(Bot& bot)
{
    bot.tap(engine::Key::Escape, "Escape");
    bot.press("Main Menu");
    // Either menu scene counts as arrival; reaching neither within 900 frames fails the step.
    bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                   Bot::scene_wait);
}

} // namespace autoplay::hunting_sense
