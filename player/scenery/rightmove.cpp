/*
 * Writes a constant velocity to the object's RigidBody each frame. The body is looked up every
 * time, so one added later is picked up; m_reported keeps a missing one from logging each frame.
 */
#include "player/scenery/rightmove.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/rigid_body.h"
#include "state/game_log.h"

ENGINE_REGISTER_TWINS(rightmove, "rightmove", SniperMode::rightmove, "SniperMode.rightmove") { }

void internal_scenery::Riser::on_frame()
{
    if (auto* body = game_object().get_component<engine::RigidBody>()) {
        body->set_velocity(velocity);
        return;
    }
    if (!m_reported) {
        m_reported = true;
        GameLog::error(*this, "no RigidBody on this object to raise");
    }
}
