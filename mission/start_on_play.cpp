/*
 * Looks after each frame whether play has begun and time is running, and then activates its
 * objects a single time. Until a `GUI_Controller` exists and has cleared `start`, it keeps
 * waiting.
 */
#include "mission/start_on_play.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "mission/gameover.h"
#include "mission/gui_controller.h"
#include "mission/pause_panel.h"
#include "state/game_log.h"

ENGINE_REGISTER(StartOnPlay, "StartOnPlay") { r.field("Objects", &StartOnPlay::Objects); }

void StartOnPlay::after_frame()
{
    if (m_done)
        return;
    const GUI_Controller* controller = GUI_Controller::This.get();
    if (!controller || controller->start)
        return;
    // A pause panel stops time on its own first frame, so one just created shows in neither the
    // flag nor the scale; hence the search for the menus themselves.
    if (GUI_Controller::pause || engine::Time::scale() <= 0.0f || engine::find_first<SniperMode::PausePanel>() || engine::find_first<Gameover>())
        return;
    m_done = true;
    for (size_t i = 0; i < Objects.size(); ++i) {
        if (engine::GameObject* object = Objects[i].get())
            object->set_active(true);
        else
            GameLog::error(*this, "entry " + std::to_string(i) + " of 'Objects' is not set");
    }
}
