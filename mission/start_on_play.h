#pragma once
// Holds back part of a level until the player has pressed Play on the briefing: once
// the mission clock has started (`GUI_Controller`'s `start` cleared) it activates
// each of its `Objects` and then does nothing more. It waits while game time stands
// still or a pause or end menu is open, including one opened during this frame:
// spawners set the time scale back to 1 on their first frame, which must not undo a
// pause. It looks after the frame, so it sees the menus the frame opened. Levels put their animals and
// predators under such objects, so nothing roams or charges during the briefing.
// An empty entry is a content error, reported once.
//
// Content: {"type": "StartOnPlay", "Objects": ["@StoryMode/Level3/Wildlife"]}

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine {
class GameObject;
} // namespace engine

class StartOnPlay final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Objects; // activated when play begins

    void after_frame() override;

private:
    bool m_done = false;
};
