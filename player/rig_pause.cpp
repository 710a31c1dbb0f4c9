/*
 * Polls for a pause request each frame and opens a menu when none of its own is open. The
 * reference to that menu is the only state that blocks a second one.
 */
#include "player/rig_pause.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/touch_input.h"
#include "state/content_names.h"

ENGINE_REGISTER(RigPause, "RigPause") { }

namespace {
constexpr const char* default_pause_button = "Pause";
} // namespace

void RigPause::on_first_frame() { m_player = game_object().get_component<engine::FirstPersonPlayer>(); }

bool RigPause::pause_requested() const
{
    const bool pause_input =
        m_player ? m_player->pause_pressed() : engine::TouchInput::button_down(default_pause_button);
    if (pause_input)
        return true;
    // Tested apart from the pause input, so Escape works whichever button the player uses.
    return engine::TouchInput::key_down(engine::Key::Escape) &&
           engine::Engine::current().scenes().active_scene_name() != Scenes::MainMenu.name;
}

void RigPause::on_frame()
{
    // The menu is checked first, so input is not read while it exists.
    if (m_pause_menu || !pause_requested())
        return;
    m_pause_menu = engine::instantiate(MenuTemplates::path(MenuTemplates::PauseMenu));
}
