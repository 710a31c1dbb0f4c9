// The night level of the industry map ("Night Shift", level 4): the levels before it
// are won to open it, then in the dark the goggles button at the edge of the HUD is
// switched on and off (holding Tab frees the pointer for it, as a player does), and
// the level is hunted to its end.
#include "autoplay/bot.h"
#include "autoplay/journeys.h"
#include "autoplay/story.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/input/input_driver.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_service.h"

#include <optional>

namespace autoplay::journeys {

namespace {

constexpr int night_level = 4;

// The centre of the goggles button drawn in the last frame (an immediate-mode
// button), in screen pixels from the bottom left; empty when none is drawn.
std::optional<glm::vec2> goggles_button(Bot& bot)
{
    auto* ui = bot.engine().service<engine::UiService>();
    if (!ui)
        return std::nullopt;
    for (const engine::GuiCommand& c : ui->gui().commands())
        if (c.kind == engine::GuiCommandKind::Button) {
            const glm::vec2 centre = c.screen_bounds().center();
            return glm::vec2(centre.x, ui->screen_size().y - centre.y);
        }
    return std::nullopt;
}

void toggle_goggles(Bot& bot, int level)
{
    if (level != night_level)
        return;
    bot.wait_until("the goggles button", [&] { return goggles_button(bot).has_value(); });
    for (const char* state : {"on", "off"}) {
        bot.door().hold_key(engine::Key::Tab);
        bot.next_frame();
        bot.check("Tab frees the pointer", !bot.in_play());
        const auto point = goggles_button(bot);
        bot.check("the goggles button is drawn", point.has_value());
        const std::string refused = bot.door().click_at(*point);
        bot.check(std::string("the goggles button takes the click (") + state + ")", refused.empty(), refused);
        bot.next_frame();
        bot.door().release_key(engine::Key::Tab);
        bot.idle(2, std::string("goggles ") + state);
    }
}

} // namespace

void night_vision(Bot& bot)
{
    play_story_map(bot, {.map_button = "Industry", .mission_scene = "Free Hunting", .levels = night_level, .on_play = toggle_goggles});
}

} // namespace autoplay::journeys
