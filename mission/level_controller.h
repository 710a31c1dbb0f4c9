#pragma once
// Scenes that hold the content of several night or snow levels at once, each under
// its own inactive object, and pick what to show from per-level flags in the
// preference store (1 = this level).
//
// `LevelController` (wolf and boar night levels) turns the scene into night,
// activates the chosen level and, while the mission runs, draws the goggles button
// that switches both `NightVision` effects together. Its layout is given in a
// 1024 x 768 reference frame and scaled to the screen.
//
// `Level_Controller_Snow` (stag and wolf snow levels) activates the chosen levels
// and moves the player to the start point of the last one chosen.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/gui.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Material;
class Transform;
} // namespace engine

class NightVision;

class LevelController final : public engine::Behaviour {
public:
    float originalWidth = 1024.0f;
    float originalHeight = 768.0f;
    glm::vec3 scale{1.0f}; // screen size / reference size, 1
    engine::Ref<engine::Material> skyboxnight;
    engine::Ref<engine::GameObject> Wolflevel3, Wolflevel4, Wolflevel6, Wolflevel8;
    engine::Ref<engine::GameObject> Boarlevel3, Boarlevel5, Boarlevel6, Boarlevel7;
    engine::Ref<engine::GameObject> mainlight;
    engine::Ref<engine::GameObject> rocks;
    bool nightmode = false; // goggles on
    engine::Ref<NightVision> nightvision, nightvision1;
    engine::GuiStyle textstyle; // the hint label
    engine::GuiStyle nightstyle; // the goggles button

    void on_first_frame() override;
    void on_gui(engine::Gui& gui) override;

private:
    void apply_night_look();
    enum class GogglesButton { Square, Tall };
    void draw_goggles_controls(engine::Gui& gui, GogglesButton shape);
};

class Level_Controller_Snow final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::Transform> stagcampoint, WolfCamPoint;
    engine::Ref<engine::GameObject> LevelStag1, LevelStag6, LevelWolf5, LevelWolf7;

    void on_first_frame() override;
};
