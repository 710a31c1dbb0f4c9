/*
 * Adds up the length of the path the player has moved, frame by frame, and shows it in kilometres.
 * The first frame looks up both the text on its own object and the tagged player, replacing
 * whatever the content put in those fields. Walking back adds to the total as well.
 */
#include "player/calculate_distance.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "state/content_names.h"
#include "state/game_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ENGINE_REGISTER(calculateDistance, "calculateDistance")
{
    r.field("distancetext", &calculateDistance::distancetext);
    r.field("player", &calculateDistance::player);
    r.field("distanceTravelled", &calculateDistance::distanceTravelled);
    r.field("lastPosition", &calculateDistance::lastPosition);
}

std::string calculateDistance::format_kilometres(float metres)
{
    // Far beyond any level, and keeps the whole number within range.
    constexpr double largest = 1.0e12;
    // NaN would pass through the clamp, and converting it to an integer is undefined, so
    // non-finite input counts as 0.
    const double clamped = std::isfinite(metres) ? std::clamp(static_cast<double>(metres), 0.0, largest) : 0.0;
    const auto whole_metres = static_cast<long long>(clamped);
    char text[48];
    if (whole_metres < 1000)
        std::snprintf(text, sizeof text, "0.%03lld KM", whole_metres);
    else
        std::snprintf(text, sizeof text, "%lld.%02lld KM", whole_metres / 1000, whole_metres / 10 % 100);
    return text;
}

void calculateDistance::on_first_frame()
{
    distancetext = game_object().get_component<engine::Text>();
    player = engine::find_with_tag(Tags::Player);
    if (!distancetext)
        GameLog::error(*this, "no Text on this object to show the distance on");
    if (!player)
        GameLog::error(*this, std::string("no object tagged \"") + Tags::Player + "\" to measure");
}

void calculateDistance::on_frame()
{
    engine::GameObject* target = player.get();
    if (!target)
        return;
    const glm::vec3 position = target->transform().position();
    const float moved = glm::distance(position, lastPosition);
    // One NaN added to the total would stay in it for good. A skipped step also keeps the old
    // `lastPosition`, so the next valid position is measured from there.
    if (std::isfinite(moved)) {
        distanceTravelled += moved;
        lastPosition = position;
    }
    if (engine::Text* text = distancetext.get())
        text->set_text(format_kilometres(distanceTravelled));
}
