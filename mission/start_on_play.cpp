#include "mission/start_on_play.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "mission/gui_controller.h"

ENGINE_REGISTER(StartOnPlay, "StartOnPlay") { r.field("Objects", &StartOnPlay::Objects); }

void StartOnPlay::on_frame()
{
    if (m_done)
        return;
    const GUI_Controller* controller = GUI_Controller::This.get();
    if (!controller || controller->start)
        return;
    m_done = true;
    for (size_t i = 0; i < Objects.size(); ++i) {
        if (engine::GameObject* object = Objects[i].get())
            object->set_active(true);
        else
            engine::Log::error(describe() + ": entry " + std::to_string(i) + " of 'Objects' is not set");
    }
}
