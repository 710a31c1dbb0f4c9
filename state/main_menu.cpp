/*
 * Registers two button handlers by name, one stepping through the build order and one quitting.
 */
#include "state/main_menu.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"

ENGINE_REGISTER(MAIN_MENU, "MAIN_MENU")
{
    // Button handlers, offered to scene content.
    r.method("PlayGame", &MAIN_MENU::PlayGame);
    r.method("QuitGame", &MAIN_MENU::QuitGame);
}

void MAIN_MENU::PlayGame()
{
    auto& scenes = engine::Engine::current().scenes();
    // From build index 0 this requests 1, so reordering the build's scenes changes where the
    // button leads.
    scenes.load_scene(scenes.active_scene_index() + 1);
}

void MAIN_MENU::QuitGame() { engine::Application::quit(); }
