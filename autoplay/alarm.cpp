// A shot is heard: in the first desert level the stags walk their rounds until a
// shot into the sand in front of the player, then every stag that heard it runs.
#include "autoplay/bot.h"
#include "autoplay/hunting_sense.h"
#include "autoplay/journeys.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_driver.h"
#include "engine/kit/character_damage.h"

#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace autoplay::journeys {

namespace {

// How fast each animal moves, metres per second, watched over `frames` frames.
std::vector<float> speeds(Bot& bot, const std::vector<engine::Ref<engine::GameObject>>& herd, int frames)
{
    std::vector<glm::vec3> from;
    for (const auto& a : herd)
        from.push_back(a ? a->transform().position() : glm::vec3(0.0f));
    bot.idle(frames, "watch the herd");
    std::vector<float> out;
    for (size_t i = 0; i < herd.size(); ++i) {
        const glm::vec3 to = herd[i] ? herd[i]->transform().position() : from[i];
        glm::vec3 moved = to - from[i];
        moved.y = 0.0f;
        out.push_back(glm::length(moved) * 60.0f / static_cast<float>(frames));
    }
    return out;
}

std::string listed(const std::vector<float>& v)
{
    std::string s;
    for (float x : v)
        s += (s.empty() ? "" : ", ") + std::to_string(x).substr(0, 4);
    return s + " m/s";
}

} // namespace

void alarm(Bot& bot)
{
    hunting_sense::into_first_level(bot);
    bot.wait_until("three stags out", [&] { return bot.animals().size() >= 3; }, Bot::scene_wait);
    std::vector<engine::Ref<engine::GameObject>> herd;
    for (engine::CharacterDamage* a : bot.animals())
        herd.push_back(&a->game_object());
    const std::vector<float> before = speeds(bot, herd, 60);
    bot.note("the stags walk at " + listed(before));
    bool calm = true;
    for (float v : before)
        calm = calm && v < 2.5f;
    bot.check("the stags walk before the shot", calm);

    // Down at the sand a few metres ahead, and fire.
    bot.door().look({0.0f, -150.0f});
    bot.idle(5, "look down at the sand");
    bot.door().fire();
    bot.idle(150, "let the shot be heard");
    const std::vector<float> after = speeds(bot, herd, 60);
    bot.note("after the shot they move at " + listed(after));
    bool running = true;
    for (float v : after)
        running = running && v > 2.8f;
    bot.check("every stag runs after the shot", running);
    hunting_sense::leave_by_pause_menu(bot);
}

} // namespace autoplay::journeys
