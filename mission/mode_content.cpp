/*
 * Switches on a list of objects when the selected play mode matches the configured one. The
 * comparison happens once, at creation, so a mode selected later has no effect on this component.
 */
#include "mission/mode_content.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "state/constants.h"
#include "state/game_log.h"

ENGINE_REGISTER(ModeContent, "ModeContent")
{
    r.field("Mode", &ModeContent::Mode);
    r.field("Objects", &ModeContent::Objects);
}

void ModeContent::on_create()
{
    if (Constants::CurrentSelectedMode != Mode)
        return;
    for (size_t i = 0; i < Objects.size(); ++i) {
        if (engine::GameObject* object = Objects[i].get())
            object->set_active(true);
        else
            GameLog::error(*this, "entry " + std::to_string(i) + " of 'Objects' is not set");
    }
}
