/*
 * Supplies the vehicle menu's buttons with the play mode and the scene change they need.
 * RideCourse and Hunting click, show the overlay and load a scene, while Ride and Endless only
 * write the mode and leave the loading to whatever shares their button.
 */
#include "menus/ride_menu.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "menus/main_menus.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/ui_manager.h"

ENGINE_REGISTER(RideMenu, "RideMenu")
{
    r.method("RideCourse", &RideMenu::RideCourse);
    r.method("Ride", &RideMenu::Ride);
    r.method("Endless", &RideMenu::Endless);
    r.method("Hunting", &RideMenu::Hunting);
}

void RideMenu::RideCourse(int level)
{
    // A refused level returns before the click and the overlay: RideCourse(0) logs an error and
    // leaves the current level and mode untouched.
    if (level < 1) {
        GameLog::error(*this, "RideCourse(" + std::to_string(level) + ") names no course (they count from 1)");
        return;
    }
    internal_menus::click_through<UIManager>(*this);
    UIManager::InstantitatePrefab(MenuTemplates::Loading);
    Constants::currentlevel = level;
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    engine::Engine::current().scenes().load_scene(riding_scene);
}

void RideMenu::Ride() { Constants::CurrentSelectedMode = GamePlayMode::Story; }

void RideMenu::Endless() { Constants::CurrentSelectedMode = GamePlayMode::EndlessRunning; }

void RideMenu::Hunting()
{
    internal_menus::click_through<UIManager>(*this);
    UIManager::InstantitatePrefab(MenuTemplates::Loading);
    engine::Engine::current().scenes().load_scene(hunting_menu);
}
