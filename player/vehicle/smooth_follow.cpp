/*
 * Places the camera once per frame, either trailing the target or circling the crashed biker.
 * `after_frame` reads the camera's own transform as the starting point of each step, so no
 * separate smoothing state is kept, and moving the camera elsewhere shifts where the easing goes
 * on from. The crash branch returns early and leaves the trailing code out.
 */
#include "player/vehicle/smooth_follow.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "state/constants.h"
#include "state/content_names.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

ENGINE_REGISTER(SmoothFollow, "SmoothFollow")
{
    r.field("target", &SmoothFollow::target);
    r.field("distance", &SmoothFollow::distance);
    r.field("height", &SmoothFollow::height);
    r.field("heightDamping", &SmoothFollow::heightDamping);
    r.field("rotationDamping", &SmoothFollow::rotationDamping);
    r.field("biker", &SmoothFollow::biker);
}

namespace {

// Moves angle `from` towards `to` (degrees) by `t` of the way, along the shorter way
// round; `t` is clamped to [0, 1].
float lerp_angle(float from, float to, float t)
{
    // `fmod` keeps the sign, so the difference lies between -360 and 360 and one correction
    // suffices. From 350 to 10 it is -340, then 20: halfway gives 360, the same heading as 0.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta < -180.0f)
        delta += 360.0f;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

float lerp(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.0f, 1.0f); }

// Yaw of a rotation, degrees: the heading of its forward axis about world up.
float yaw_of(const glm::quat& rotation)
{
    const glm::vec3 forward = rotation * glm::vec3{0.0f, 0.0f, 1.0f};
    return glm::degrees(std::atan2(forward.x, forward.z));
}

} // namespace

void SmoothFollow::on_first_frame() { biker = engine::find_with_tag(Tags::biker); }

void SmoothFollow::after_frame()
{
    // Tried again each frame while no target is known, so a vehicle made later is still picked up.
    if (!target)
        if (auto* player = engine::find_with_tag(Tags::Player))
            target = &player->transform();
    auto* followed = target.get();
    if (!followed)
        return;
    auto& view = transform();
    const float dt = engine::Time::delta();

    if (Constants::hurdle) {
        engine::Log::info("shouldrotate");
        // The vehicle may have been created after the camera's first frame.
        if (!biker)
            biker = engine::find_with_tag(Tags::biker);
        if (auto* centre = biker.get()) {
            const glm::vec3 pivot = centre->transform().position();
            const glm::quat turn = glm::angleAxis(glm::radians(crash_orbit_speed * dt), glm::vec3{0.0f, 1.0f, 0.0f});
            view.set_position(pivot + turn * (view.position() - pivot));
            view.set_rotation(turn * view.rotation());
        }
        if (auto* camera = game_object().get_component<engine::Camera>())
            camera->set_field_of_view(crash_field_of_view);
        // Comes after the orbit step, so the target sets the final heading although the biker is
        // the centre of the circle.
        view.look_at(followed->position());
        return;
    }

    const glm::vec3 aim = followed->position();
    const float wanted_yaw = yaw_of(followed->rotation());
    const float wanted_height = aim.y + height;
    const float yaw = lerp_angle(yaw_of(view.rotation()), wanted_yaw, rotationDamping * dt);
    const float current_height = lerp(view.position().y, wanted_height, heightDamping * dt);
    const float radians = glm::radians(yaw);
    // A yaw of 90 degrees and a distance of 10 give (10, 0, 0), so the camera stands 10 units back
    // along x. Only yaw and height are eased; this distance is exact every frame.
    const glm::vec3 behind{std::sin(radians) * distance, 0.0f, std::cos(radians) * distance};
    view.set_position(glm::vec3{aim.x - behind.x, current_height, aim.z - behind.z});
    view.look_at(aim);
}
