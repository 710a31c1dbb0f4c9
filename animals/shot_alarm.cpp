/*
 * Detects shots by comparing each gun's shot count with the count last seen, and passes the origin
 * of a gun's latest shot to the animals in earshot. The first frame records the counts as they
 * stand; `after_frame` compares and updates them.
 */
#include "animals/shot_alarm.h"

#include "animals/animal_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(ShotAlarm, "ShotAlarm") { r.field("ReactionSeconds", &ShotAlarm::ReactionSeconds); }

int ShotAlarm::alarm(glm::vec3 from, float reaction_seconds)
{
    // A NaN, infinite or negative setting becomes 0, so the delay handed on is never negative.
    const float reaction = std::isfinite(reaction_seconds) ? std::max(reaction_seconds, 0.0f) : 0.0f;
    int heard = 0;
    for (AnimalController* animal : engine::find_all<AnimalController>()) {
        // Written as a negated comparison so that a NaN radius also counts as hearing nothing.
        if (animal->IsDead || !(animal->HearingRadius > 0.0f))
            continue;
        const float distance = glm::distance(animal->transform().position(), from);
        if (!(distance < animal->HearingRadius))
            continue;
        // With a reaction of 1 s, a radius of 80 m and a distance of 20 m, the delay is 0.25 s.
        animal->HearShot(from, reaction * distance / animal->HearingRadius);
        ++heard;
    }
    return heard;
}

void ShotAlarm::on_first_frame()
{
    // Shots fired before the alarm started are not heard again.
    m_seen.clear();
    if (const auto* rack = get_component<engine::WeaponRack>())
        for (int i = 0; i < rack->gun_count(); ++i)
            m_seen.push_back(rack->gun(i) ? rack->gun(i)->shots_fired() : 0);
}

void ShotAlarm::after_frame()
{
    const auto* rack = get_component<engine::WeaponRack>();
    if (!rack)
        return;
    m_seen.resize(static_cast<size_t>(rack->gun_count()), 0);
    for (int i = 0; i < rack->gun_count(); ++i) {
        const engine::Gun* g = rack->gun(i);
        // Several shots from one gun within a frame raise a single alarm.
        if (!g || g->shots_fired() == m_seen[static_cast<size_t>(i)])
            continue;
        m_seen[static_cast<size_t>(i)] = g->shots_fired();
        alarm(g->last_shot().start, ReactionSeconds);
    }
}
