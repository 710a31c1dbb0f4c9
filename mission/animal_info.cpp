/*
 * Passes an animal's kind, and on a hit also its distance, to the scene's HUD. The HUD is looked
 * up again for each event and not kept.
 */
#include "mission/animal_info.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "mission/ui_reference.h"

#include <glm/glm.hpp>

ENGINE_REGISTER(AnimalInfo, "AnimalInfo")
{
    r.field("Kind", &AnimalInfo::Kind);
    r.field("Alert", &AnimalInfo::Alert);
    r.method("ApplyDamage", &AnimalInfo::ApplyDamage);
}

void AnimalInfo::on_first_frame()
{
    if (!Alert)
        return;
    if (SniperMode::UiReference* hud = SniperMode::UiReference::This.get())
        hud->showAlert(Kind);
}

void AnimalInfo::ApplyDamage(float)
{
    SniperMode::UiReference* hud = SniperMode::UiReference::This.get();
    if (!hud)
        return;
    // Without a main camera the distance stays 0 and the pop-up is still shown.
    float distance = 0.0f;
    if (engine::Camera* camera = engine::Camera::main())
        distance = glm::length(camera->transform().position() - transform().position());
    hud->showStats(Kind, distance);
}
