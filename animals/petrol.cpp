#include "animals/petrol.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_agent.h"
#include "state/game_log.h"

ENGINE_REGISTER(Petrol, "Petrol")
{
    r.field("points", &Petrol::points);
    r.field("destPoint", &Petrol::destPoint);
    r.field("agent", &Petrol::agent);
    r.field("Loop", &Petrol::Loop);
}

void Petrol::on_first_frame()
{
    agent = get_component<engine::NavAgent>();
    if (engine::NavAgent* a = agent.get())
        a->auto_braking = false;
    else
        GameLog::warning(*this, "no NavAgent on the object; the animal stands still");
}

void Petrol::on_frame()
{
    engine::NavAgent* a = agent.get();
    if (a && a->is_on_nav_mesh() && !a->path_pending() && a->remaining_distance() < arrive_distance)
        GotoNextPoint();
}

void Petrol::FillPoints(engine::Transform* parent)
{
    engine::Log::info("Filling");
    points.clear();
    if (parent)
        for (engine::Transform* child : parent->children())
            points.emplace_back(child);
    invoke<&Petrol::GotoNextPoint>(1.0f);
}

void Petrol::GotoNextPoint()
{
    if (points.empty())
        return;
    const auto count = static_cast<int32_t>(points.size());
    if (!Loop && destPoint >= count) {
        // The last waypoint has been reached: a one-way route ends with the animal.
        engine::destroy(game_object());
        return;
    }
    // An index set out of range from outside (content, a shorter refilled route)
    // is brought back onto the route rather than read past its end.
    if (destPoint < 0 || destPoint >= count)
        destPoint = 0;
    engine::NavAgent* a = agent.get();
    engine::Transform* point = points[static_cast<size_t>(destPoint)].get();
    if (a && point && a->is_on_nav_mesh())
        a->set_destination(point->position());
    if (Loop)
        destPoint = (destPoint + 1) % count;
    else
        destPoint += 1;
}
