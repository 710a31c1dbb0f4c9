/*
 * One template serves both registered types, and its parameter decides whether the first frame
 * starts the settling routine. That routine waits, casts a ray down, then moves the object and its
 * body once.
 */
#include "player/player_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

#include <limits>

ENGINE_REGISTER_TWINS(PlayerController, "PlayerController", SniperMode::PlayerController, "SniperMode.PlayerController") { }

namespace player_rig {

template <SettlesOnGround Settles>
void PlayerControllerImpl<Settles>::on_first_frame()
{
    // Decided at compile time, so the No variant starts no routine.
    if constexpr (Settles == SettlesOnGround::Yes)
        start_routine(settle());
}

template <SettlesOnGround Settles>
engine::Routine PlayerControllerImpl<Settles>::settle()
{
    co_await engine::wait_seconds(settle_delay);
    engine::RaycastHit hit;
    const glm::vec3 down{0.0f, -1.0f, 0.0f};
    if (!engine::Physics::raycast(transform().position(), down, std::numeric_limits<float>::infinity(), hit))
        co_return;
    const glm::vec3 world_up{0.0f, 1.0f, 0.0f};
    // Ground hit at y = 2 puts the object at y = 5, directly above the hit.
    transform().set_position(hit.point + world_up * height_above_ground);
    if (auto* body = game_object().template get_component<engine::RigidBody>()) {
        body->set_velocity(glm::vec3{0.0f});
        body->set_velocity(glm::vec3{0.0f, 0.0f, 1.0f});
    }
}

// The member bodies are visible only in this file, so both variants must be instantiated here for
// other files to link.
template class PlayerControllerImpl<SettlesOnGround::No>;
template class PlayerControllerImpl<SettlesOnGround::Yes>;

} // namespace player_rig
