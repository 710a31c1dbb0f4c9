#include "animals/wound.h"

#include "animals/animal_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/character_damage.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

#include <glm/geometric.hpp>

#include <algorithm>

ENGINE_REGISTER(Wound, "Wound")
{
    r.field("Mark", &Wound::Mark);
    r.field("Spacing", &Wound::Spacing);
    r.field("MaxMarks", &Wound::MaxMarks);
    r.field("BoltSeconds", &Wound::BoltSeconds);
}

namespace {

// Marks sit this far above the ground so they do not flicker into it.
constexpr float mark_lift = 0.03f;
// The ground is looked for from a little above the animal's origin (inside its own
// collider, which a ray from within does not hit), this far down.
constexpr float ground_probe_up = 0.2f, ground_probe_down = 6.0f;

} // namespace

void Wound::wounded()
{
    if (AnimalController* controller = get_component<AnimalController>())
        controller->RunOnFire();
    m_next_bolt = engine::Time::now() + std::max(BoltSeconds, 0.5f);
    if (!m_wounded) {
        m_wounded = true;
        drop_mark();
    }
}

void Wound::on_frame()
{
    if (!m_wounded)
        return;
    if (const auto* hp = get_component<engine::CharacterDamage>(); hp && hp->is_dead()) {
        m_wounded = false;
        return;
    }
    if (glm::distance(transform().position(), m_last_mark) >= std::max(Spacing, 0.1f))
        drop_mark();
    AnimalController* controller = get_component<AnimalController>();
    // A wounded animal does not settle back to a walk while it lives.
    if (controller && controller->is_invoking("DownSpeedWithDelay"))
        controller->cancel_invoke<&AnimalController::DownSpeedWithDelay>();
    if (engine::Time::now() >= m_next_bolt) {
        m_next_bolt = engine::Time::now() + std::max(BoltSeconds, 0.5f);
        if (controller)
            controller->RunOnFire();
    }
}

void Wound::drop_mark()
{
    m_last_mark = transform().position();
    if (!Mark || m_marks >= MaxMarks)
        return;
    // On the ground under the animal; where there is none below, at its feet.
    glm::vec3 at = m_last_mark;
    engine::RaycastHit hit;
    if (engine::Physics::raycast(at + glm::vec3(0.0f, ground_probe_up, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                 ground_probe_up + ground_probe_down, hit) &&
        hit.collider && &hit.collider->transform() != &transform() && !hit.collider->transform().is_child_of(transform()))
        at = hit.point;
    at.y += mark_lift;
    engine::instantiate(Mark, {.position = at});
    ++m_marks;
}
