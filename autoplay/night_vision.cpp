// A night level: the goggles button of the HUD switched on and off during play
// (holding Tab frees the pointer for it), then the mission hunted to its end.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/steps.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/input/input_driver.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_service.h"

#include <optional>

namespace autoplay::journeys {

namespace {

// The centre of the goggles button drawn this frame (an immediate-mode button), in
// screen pixels from the bottom left.
std::optional<glm::vec2> goggles_button(Bot& bot)
{
    auto* ui = bot.engine().service<engine::UiService>();
    if (!ui)
        return std::nullopt;
    for (const engine::GuiCommand& c : ui->gui().commands())
        if (c.kind == engine::GuiCommandKind::Button) {
            const engine::Rect r = c.screen_bounds();
            const glm::vec2 centre = r.center();
            return glm::vec2(centre.x, ui->screen_size().y - centre.y);
        }
    return std::nullopt;
}

} // namespace

void night_vision(Bot& bot)
{
    steps::to_hunting_menu(bot);
    steps::to_level_list(bot, "Desert");
    const int levels = steps::level_count(bot);
    bot.check("the desert lists a night level", levels >= 3, "the desert map lists " + std::to_string(levels) + " levels");
    steps::pick_level(bot, 1);
    steps::leave_weapon_shop(bot, false);
    bot.wait_scene("Desert Hunting");
    bot.press("Play", Bot::scene_wait);
    bot.wait_until("the goggles button", [&] { return goggles_button(bot).has_value(); });
    for (const char* state : {"on", "off"}) {
        bot.door().hold_key(engine::Key::Tab);
        bot.next_frame();
        if (auto point = goggles_button(bot))
            bot.door().click_at(*point);
        bot.next_frame();
        bot.door().release_key(engine::Key::Tab);
        bot.idle(1, std::string("goggles ") + state);
    }
    bot.hunt("until the mission ends",
             [&] { return steps::end_menu_shows(bot, "Mission Complete") || steps::end_menu_shows(bot, "Mission Failed"); },
             60 * 240);
}

} // namespace autoplay::journeys
