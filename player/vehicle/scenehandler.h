#pragma once
// The vehicle template's menu scene: the privacy consent panel, the camera that
// orbits the menu backdrop, and the garage camera that shows the selected vehicle.
//
// When created it sets the time scale to 1 and becomes `Instance` (the last one
// created; never cleared). Its first frame takes the camera tagged "MainCamera",
// shows the consent panel instead of the main menu until "privacypolicy" is stored
// as accepted, and puts the camera at its orbit start. Every frame, while an object
// tagged "MainMenu" exists, the camera orbits `menurotatepoint` at 10 degrees per
// second about the world's downward axis; otherwise it glides towards the garage
// position of vehicle `Constants::currentcar` (the fraction min(frame time, 1) of
// the remaining way each frame) and looks at that vehicle's look-at point. A vehicle
// number outside `points` leaves the camera where it is; outside `lookatpoints` it
// glides without turning. Without a camera nothing moves.
//
// Twins with one behaviour and an `Instance` each: "scenehandler" and
// "SniperMode.scenehandler".

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace vehicle {

class MenuSceneOps : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> menuscene;         // the menu backdrop
    engine::Ref<engine::GameObject> mainmenu;          // the main menu panel
    engine::Ref<engine::GameObject> privacypolicy;     // the privacy consent panel
    engine::Ref<engine::GameObject> garage;            // the garage
    engine::Ref<engine::GameObject> menurotatepoint;   // centre of the camera's orbit
    engine::Ref<engine::GameObject> menurotstartpoint; // the orbit's start position
    engine::Ref<engine::GameObject> cam;               // found by `Tags::MainCamera`
    std::vector<engine::Ref<engine::Transform>> points;       // camera position per vehicle
    std::vector<engine::Ref<engine::GameObject>> lookatpoints; // look-at point per vehicle

    // Orbit speed of the menu camera, degrees per second of game time.
    static constexpr float orbit_speed = 10.0f;

    void on_first_frame() override;
    void on_frame() override;

    void Aceept();
    void enablemenuscene();
    void disablemenuscene();
    void enablegarage();
    void disablegarage();
    void setcampos();
};

template <class Self>
class MenuScene : public MenuSceneOps {
public:
    static engine::Ref<Self> Instance;

    void on_create() override;
};

} // namespace vehicle

class scenehandler final : public vehicle::MenuScene<scenehandler> { };

namespace SniperMode {
class scenehandler final : public vehicle::MenuScene<SniperMode::scenehandler> { };
} // namespace SniperMode

// Both twins are instantiated once, in scenehandler.cpp, where `Instance` is defined.
extern template class vehicle::MenuScene<scenehandler>;
extern template class vehicle::MenuScene<SniperMode::scenehandler>;
