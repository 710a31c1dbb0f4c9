#include "autoplay/hunting_sense.h"

#include "autoplay/bot.h"
#include "autoplay/steps.h"
#include "engine/core/input.h"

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

void leave_by_pause_menu(Bot& bot)
{
    bot.tap(engine::Key::Escape, "Escape");
    bot.press("Main Menu");
    bot.wait_until("a main menu", [&] { return bot.scene() == "MainMenu" || bot.scene() == steps::hunting_menu; },
                   Bot::scene_wait);
}

} // namespace autoplay::hunting_sense
