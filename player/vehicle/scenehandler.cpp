/*
 * Drives one camera through two views and switches the menu's panels on and off. `on_first_frame`
 * finds the camera, chooses between consent panel and main menu, and calls `setcampos`; `on_frame`
 * then orbits or glides from wherever the camera stands, so the camera's transform carries the
 * motion from frame to frame. The small show and hide methods skip references that are empty.
 */
#include "player/vehicle/scenehandler.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/pref_keys.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace vehicle {

namespace {

void show(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (auto* o = object.get())
        o->set_active(shown);
}

} // namespace

template <class Self>
engine::Ref<Self> MenuScene<Self>::Instance;

template <class Self>
void MenuScene<Self>::on_create()
{
    // A crash or a level-end menu can leave game time slowed or stopped, and the camera's motion
    // here is scaled by `Time::delta`.
    engine::Time::set_scale(1.0f);
    Instance = static_cast<Self*>(this);
}

// The member bodies are visible only in this file, so both twins must be instantiated here; the
// header's `extern template` lines rely on it.
template class MenuScene<scenehandler>;
template class MenuScene<SniperMode::scenehandler>;

void MenuSceneOps::on_first_frame()
{
    cam = engine::find_with_tag(Tags::MainCamera);
    if (engine::Prefs::get_int(PrefKeys::privacypolicy) == 0) {
        show(privacypolicy, true);
        show(mainmenu, false);
    }
    setcampos();
}

void MenuSceneOps::on_frame()
{
    auto* camera = cam.get();
    if (!camera)
        return;
    auto& view = camera->transform();
    const float dt = engine::Time::delta();
    if (engine::find_with_tag(Tags::MainMenu)) {
        auto* centre = menurotatepoint.get();
        if (!centre)
            return;
        const glm::vec3 pivot = centre->transform().position();
        const glm::quat turn = glm::angleAxis(glm::radians(orbit_speed * dt), glm::vec3{0.0f, -1.0f, 0.0f});
        // Turning the offset and the view by the same rotation keeps the distance and the angle to
        // the centre, so the start position sets the orbit's radius. A frame of 0.02 s turns 0.2
        // degrees.
        view.set_position(pivot + turn * (view.position() - pivot));
        view.set_rotation(turn * view.rotation());
        return;
    }
    const int32_t car = Constants::currentcar;
    if (car < 0 || static_cast<size_t>(car) >= points.size())
        return;
    auto* spot = points[static_cast<size_t>(car)].get();
    if (!spot)
        return;
    // At 0.02 s a gap of 5 units shrinks by 0.1. The cap makes a frame longer than a second end at
    // the spot instead of beyond it.
    const float fraction = std::min(dt, 1.0f);
    view.set_position(view.position() + (spot->position() - view.position()) * fraction);
    if (static_cast<size_t>(car) < lookatpoints.size())
        if (auto* look = lookatpoints[static_cast<size_t>(car)].get())
            view.look_at(look->transform().position());
}

void MenuSceneOps::Aceept()
{
    engine::Prefs::set_int(PrefKeys::privacypolicy, 1);
    show(privacypolicy, false);
    show(mainmenu, true);
}

void MenuSceneOps::enablemenuscene() { show(menuscene, true); }
void MenuSceneOps::disablemenuscene() { show(menuscene, false); }
void MenuSceneOps::enablegarage() { show(garage, true); }
void MenuSceneOps::disablegarage() { show(garage, false); }

void MenuSceneOps::setcampos()
{
    auto* camera = cam.get();
    auto* start = menurotstartpoint.get();
    if (!camera || !start)
        return;
    const glm::vec3 target = start->transform().position();
    if (camera->transform().position() != target)
        camera->transform().set_position(target);
}

} // namespace vehicle

ENGINE_REGISTER_TWINS(scenehandler, "scenehandler", SniperMode::scenehandler, "SniperMode.scenehandler")
{
    r.field("menuscene", &Self::menuscene);
    r.field("mainmenu", &Self::mainmenu);
    r.field("privacypolicy", &Self::privacypolicy);
    r.field("garage", &Self::garage);
    r.field("menurotatepoint", &Self::menurotatepoint);
    r.field("menurotstartpoint", &Self::menurotstartpoint);
    r.field("cam", &Self::cam);
    r.field("points", &Self::points);
    r.field("lookatpoints", &Self::lookatpoints);
    r.method("Aceept", &Self::Aceept);
    r.static_field("Instance", Self::Instance);
}
