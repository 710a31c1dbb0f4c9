/*
 * Gives a light's direction and chooses the scene's sun from the lights registered with
 * MediaSystem at creation, the newest enabled directional one winning.
 */
#include "engine/media/light.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/media/media_system.h"

#include <cmath>

namespace engine {

ENGINE_ENUM(LightKind, "LightKind", {"Directional", LightKind::Directional});

ENGINE_REGISTER(Light, "Light")
{
    r.field("kind", &Light::kind);
    r.field("color", &Light::color);
    r.field("intensity", &Light::intensity);
    r.field("shadows", &Light::shadows);
}

void Light::on_create() { MediaSystem::get().track_light(*this); }

glm::vec3 Light::direction() const
{
    const glm::vec3 f = transform().forward();
    const float length = glm::length(f);
    // The negated comparison also catches NaN. A degenerate or infinite forward would not divide
    // into a unit vector, so the light then points straight down.
    if (!(length > 1e-6f) || !std::isfinite(length))
        return {0.0f, -1.0f, 0.0f};
    return f / length;
}

Light* Light::sun()
{
    const std::vector<Light*> lights = MediaSystem::get().lights();
    // Later lights stand later in the list, so the backward walk meets the newest first. Inactive
    // objects were already left out by lights().
    for (auto l = lights.rbegin(); l != lights.rend(); ++l)
        if ((*l)->enabled() && (*l)->kind == LightKind::Directional)
            return *l;
    return nullptr;
}

} // namespace engine
