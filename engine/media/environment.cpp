/*
 * Picks the environment in force and fills in its ground colours. Each environment registers with
 * MediaSystem on creation, and that order decides which one wins when several are enabled.
 */
#include "engine/media/environment.h"

#include "engine/core/reflection.h"
#include "engine/media/media_system.h"

namespace engine {

ENGINE_ENUM(GroundDetail, "GroundDetail", {"none", GroundDetail::None}, {"sand", GroundDetail::Sand},
            {"grass", GroundDetail::Grass}, {"snow", GroundDetail::Snow}, {"concrete", GroundDetail::Concrete});

ENGINE_REGISTER(Environment, "Environment")
{
    r.field("sky_top", &Environment::sky_top);
    r.field("sky_horizon", &Environment::sky_horizon);
    r.field("fog_color", &Environment::fog_color);
    r.field("fog_density", &Environment::fog_density);
    r.field("ground_colors", &Environment::ground_colors);
    r.field("ground_detail", &Environment::ground_detail);
}

void Environment::on_create() { MediaSystem::get().track_environment(*this); }

Color Environment::ground_color(int index) const
{
    static const Color meadow[2] = {{0.36f, 0.47f, 0.24f, 1.0f}, {0.45f, 0.50f, 0.28f, 1.0f}};
    if (ground_colors.empty())
        return meadow[index > 0 ? 1 : 0];
    // Further colours are ignored, and an index of 0 or below means the first. With a single
    // colour both indices give it, so blending the two changes nothing.
    if (index > 0 && ground_colors.size() > 1)
        return ground_colors[1];
    return ground_colors[0];
}

Environment* Environment::current()
{
    // The list is in creation order and already leaves out inactive objects and those being
    // destroyed, so walking it backwards finds the newest and just the component's own switch is
    // left to test.
    const std::vector<Environment*> environments = MediaSystem::get().environments();
    for (auto e = environments.rbegin(); e != environments.rend(); ++e)
        if ((*e)->enabled())
            return *e;
    return nullptr;
}

} // namespace engine
