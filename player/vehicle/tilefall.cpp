/*
 * Turns a tile from a fixed body into a falling one when it is hit outside the parking zone.
 */
#include "player/vehicle/tilefall.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/physics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "state/content_names.h"

ENGINE_REGISTER_TWINS(tilefall, "tilefall", SniperMode::tilefall, "SniperMode.tilefall") { }

namespace vehicle {

void FallingTile::on_collision_enter(const engine::Collision& collision)
{
    engine::Log::info("coll");
    // A collision without a collider passes this test and drops the tile too.
    if (collision.collider && collision.collider->game_object().compare_tag(Tags::parking))
        return;
    engine::Log::info("coll11");
    if (auto* body = game_object().get_component<engine::RigidBody>())
        body->set_kinematic(false);
}

} // namespace vehicle
