/*
 * Moves a predator in a straight line at constant speed, removes it once the player is behind it
 * and lets it collapse as a ragdoll when hit. The first frame collects the physics bodies and
 * makes the children's kinematic, and `ApplyDamage` later hands them back to the physics. `isdied`
 * stops the movement, and `isbehind` lets the passing test succeed only once.
 */
#include "animals/custom_ai.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/physics/rigid_body.h"
#include "state/content_names.h"
#include "state/game_log.h"

#include <glm/glm.hpp>

int32_t CustomAI::totalkills = 0;
ENGINE_REGISTER(CustomAI, "CustomAI")
{
    r.field("bodies", &CustomAI::bodies);
    r.field("Player", &CustomAI::Player);
    r.field("aicustom", &CustomAI::aicustom);
    r.field("rb", &CustomAI::rb);
    r.field("animator", &CustomAI::animator);
    r.field("isdied", &CustomAI::isdied);
    r.field("isbehind", &CustomAI::isbehind);
    r.method("ApplyDamage", &CustomAI::ApplyDamage);
    r.static_field("totalkills", CustomAI::totalkills);
}

namespace {
constexpr glm::vec3 world_forward{0.0f, 0.0f, 1.0f};
} // namespace

void CustomAI::on_first_frame()
{
    game_object().set_name("Lion ");
    animator = game_object().get_component_in_children<engine::Animator>();

    bodies.clear();
    for (engine::RigidBody* body : game_object().get_components_in_children<engine::RigidBody>()) {
        body->set_kinematic(true);
        bodies.emplace_back(body);
    }
    // The loop above made the predator's own body kinematic too, so this has to come after it to
    // undo that for the root.
    rb = game_object().get_component<engine::RigidBody>();
    if (rb)
        rb->set_kinematic(false);

    Player = engine::find_with_tag(Tags::Player);
    if (Player)
        transform().look_at(Player->transform().position());
    else
        GameLog::error(*this, std::string("no object tagged \"") + Tags::Player + "\"; the predator cannot tell when it has passed the player");
}

void CustomAI::on_frame()
{
    if (!isdied)
        transform().set_position(transform().position() - world_forward * engine::Time::delta() * charge_speed);

    if (isbehind || !Player)
        return;
    const glm::vec3 to_player = Player->transform().position() - transform().position();
    // A negative dot product means the player is more than 90 degrees off the facing direction:
    // facing -Z at z = 2 with the player at z = 5, it is -3.
    if (glm::dot(transform().forward(), to_player) < 0.0f) {
        isbehind = true;
        engine::destroy(game_object(), passed_lifetime);
        engine::Log::info("The other transform is behind me!");
    }
}

void CustomAI::ApplyDamage()
{
    if (rb)
        rb->clear_constraints();
    engine::Time::set_scale(kill_time_scale);
    if (animator)
        animator->set_enabled(false);
    if (!isdied)
        ++totalkills;
    isdied = true;
    for (const auto& body : bodies)
        if (body)
            body->set_kinematic(false);
    if (rb)
        rb->add_force(-world_forward * hit_force);
}
