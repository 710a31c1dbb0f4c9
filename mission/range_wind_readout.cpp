/*
 * Refreshes two HUD texts at a fixed interval from the main camera's position and heading. The
 * range comes from a ray cast along the view, the wind from the level's current velocity; two
 * static functions turn these figures into text and need no scene.
 */
#include "mission/range_wind_readout.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/kit/wind.h"
#include "engine/media/camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/text.h"

#include <glm/geometric.hpp>

#include <cmath>

ENGINE_REGISTER(RangeWindReadout, "RangeWindReadout")
{
    r.field("RangeText", &RangeWindReadout::RangeText);
    r.field("WindText", &RangeWindReadout::WindText);
    r.field("MaxRange", &RangeWindReadout::MaxRange);
    r.field("RefreshSeconds", &RangeWindReadout::RefreshSeconds);
}

namespace {

// The player's own colliders sit on layer 2; the guns leave it out, and so does the
// range finder.
constexpr uint32_t player_layer = 1u << 2;
constexpr float pi = 3.14159265f;

} // namespace

std::string RangeWindReadout::range_text(float metres)
{
    // Written as a negated test so that NaN, which fails every ordered comparison, is caught too.
    if (!(metres >= 0.0f) || !std::isfinite(metres))
        return "RANGE --";
    return "RANGE " + std::to_string(static_cast<long long>(std::lround(metres))) + " m";
}

std::string RangeWindReadout::wind_text(glm::vec3 wind, glm::vec3 forward)
{
    const float speed = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    // Height is ignored. From 0.5 upwards the speed rounds to at least 1, so "0 m/s" is never
    // shown.
    if (!(speed >= 0.5f) || !std::isfinite(speed))
        return "WIND calm";
    // Where the wind comes from, as an angle clockwise from the view's heading.
    const float heading = std::atan2(forward.x, forward.z);
    // The wind vector points where the air is going, so it is negated to get the side it comes
    // from.
    const float from = std::atan2(-wind.x, -wind.z);
    float relative = from - heading;
    while (relative < 0.0f)
        relative += 2.0f * pi;
    // A full turn is twelve hours. Looking along +z with wind (-5, 0, 0), `from` is pi/2 and the
    // result is 3. A value such as 11.7 rounds to 12, wraps to 0 and is then shown as 12.
    int hour = static_cast<int>(std::lround(relative / (2.0f * pi) * 12.0f)) % 12;
    if (hour == 0)
        hour = 12;
    return "WIND " + std::to_string(static_cast<long long>(std::lround(speed))) + " m/s from " + std::to_string(hour) +
           " o'clock";
}

void RangeWindReadout::on_frame()
{
    const double now = engine::Time::now();
    if (now < m_next_refresh)
        return;
    m_next_refresh = now + RefreshSeconds;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return;
    const engine::Transform& view = camera->transform();
    if (engine::Text* text = RangeText.get()) {
        engine::RaycastHit hit;
        const bool on = engine::Physics::raycast(view.position(), view.forward(), MaxRange, hit, engine::all_layers & ~player_layer);
        // A miss is passed on as -1, which `range_text` shows as dashes.
        text->set_text(range_text(on ? hit.distance : -1.0f));
    }
    if (engine::Text* text = WindText.get())
        text->set_text(wind_text(engine::Wind::current_velocity(), view.forward()));
}
