/*
 * Stops the mission while the pause menu is up and carries out its buttons. The first frame sets
 * the time scale to 0 and raises two static `GUI_Controller` flags. Nothing here restores them
 * when the panel is destroyed, so a button that leaves the menu has to set the time scale back to
 * 1 itself.
 */
#include "mission/pause_panel.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "mission/gui_controller.h"
#include "services/adds_mobile_control.h"
#include "state/content_names.h"
#include "state/ui_manager.h"

using SniperMode::PausePanel;

ENGINE_REGISTER(SniperMode::PausePanel, "SniperMode.PausePanel")
{
    r.method("OpenSettings", &PausePanel::OpenSettings);
    r.method("Restart", &PausePanel::Restart);
    r.method("MainhMenu", &PausePanel::MainhMenu);
    r.method("Resume", &PausePanel::Resume);
}

void PausePanel::on_first_frame()
{
    engine::Time::set_scale(0.0f);
    GUI_Controller::pause = true;
    GUI_Controller::gameover = true;
    AddsMobileControl::request_standard_video();
}

void PausePanel::OpenSettings() { SniperMode::UIManager::InstantitatePrefab(MenuTemplates::Settings); }

void PausePanel::Restart()
{
    engine::Time::set_scale(1.0f);
    auto& scenes = engine::Engine::current().scenes();
    // Loading the active scene under its own name starts the mission over.
    scenes.load_scene(scenes.active_scene_name());
    AddsMobileControl::request_standard_video();
}

void PausePanel::MainhMenu()
{
    engine::Engine::current().scenes().load_scene(Scenes::MainMenu.name);
    engine::Time::set_scale(1.0f);
    engine::destroy(game_object());
    AddsMobileControl::request_standard_video();
}

void PausePanel::Resume()
{
    // Undoes the first frame's changes to time and flags before the panel goes.
    engine::Time::set_scale(1.0f);
    GUI_Controller::pause = false;
    GUI_Controller::gameover = false;
    engine::destroy(game_object());
}
