#include "autoplay/steps.h"

#include "autoplay/bot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"

namespace autoplay::steps {

std::string coin_label(Bot& bot)
{
    const auto* ui = bot.engine().service<engine::UiService>();
    if (!ui)
        return "";
    for (engine::GameObject* o : ui->widgets_in_draw_order())
        if (auto* t = o->get_component<engine::Text>(); t && t->is_active_and_enabled() && ui->on_screen(*o))
            if (t->text().size() > 1 && t->text()[0] == '$')
                return t->text();
    return "";
}

void to_hunting_menu(Bot& bot)
{
    bot.wait_scene(hunting_menu);
    bot.next_frame(); // the menu's first frame shows the notice
    if (bot.button("Accept"))
        bot.press("Accept");
    bot.wait_button("Story Hunt");
}

void to_level_list(Bot& bot, const std::string& map)
{
    bot.press("Story Hunt");
    bot.wait_scene("LevelSelection");
    bot.press(map);
    // The map's button reloads the list.
    bot.wait_until("the " + map + " level list", [&] { return bot.scene() == "LevelSelection" && level_count(bot) > 0; });
}

void pick_level(Bot& bot, int number)
{
    // A level button shows its number; the buttons of the list may share one object
    // name, so the bot goes by what they show.
    const std::string label = std::to_string(number);
    bot.press_found("press level " + label, [&]() -> std::optional<ButtonOnScreen> {
        for (auto& b : bot.buttons())
            for (engine::Text* t : b.object->get_components_in_children<engine::Text>())
                if (t->text() == label && t->is_active_and_enabled())
                    return b;
        return std::nullopt;
    });
}

int level_count(Bot& bot)
{
    int n = 0;
    while (true) {
        const std::string label = std::to_string(n + 1);
        bool found = false;
        for (auto& b : bot.buttons())
            for (engine::Text* t : b.object->get_components_in_children<engine::Text>())
                found = found || (t->text() == label && t->is_active_and_enabled());
        if (!found)
            return n;
        ++n;
    }
}

void leave_weapon_shop(Bot& bot, bool buy)
{
    bot.wait_scene("WeaponSelection");
    bot.wait_button("Continue");
    if (buy) {
        // The second gun is not owned on a fresh install: its card offers "Buy".
        bot.press("Gun 2");
        bot.press("Buy");
        bot.wait_until("the second gun is owned", [&] { return !bot.button("Buy"); });
    }
    bot.press("Continue");
}

bool end_menu_shows(Bot& bot, const std::string& title) { return !bot.in_play() && bot.shows_text(title); }

void play_mission_to_end(Bot& bot, int max_frames)
{
    bot.press("Play", Bot::scene_wait);
    bot.hunt("until the mission ends",
             [&] { return end_menu_shows(bot, "Mission Complete") || end_menu_shows(bot, "Mission Failed"); }, max_frames);
}

} // namespace autoplay::steps
