#pragma once
// One level button of the level list. The list fills it from the level catalogue
// when it builds; a press starts that level in the story mode through the weapon
// shop. `Upload(LevelNo)` returns the kill-record upload routine
// (services/kill_record.h); no button of the list starts it.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "state/level_manager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

class levelInfo final : public engine::Behaviour {
public:
    engine::Ref<engine::Button> btn;       // the button itself
    engine::Ref<engine::Text> LevelNO;     // level number, from 1, in decimal
    engine::Ref<engine::Text> Discription; // the level's description, one line each
    std::string Scenename;                 // the level's scene
    int32_t AnimalsToHunt = 0;             // total kills the level asks for
    int32_t TotalTime = 0;                 // the level's time limit
    std::vector<AnimalCount> typeofAnimal; // the level's kill list

    // Records the level shown in `LevelNO` as current, sets the story mode and opens
    // the weapon shop. A label that is not a level number is a content error: it
    // is logged and nothing changes.
    void OnClickbtn();
    // Posts the kill record for `LevelNo`; started as a routine when called by name.
    engine::Routine Upload(std::string LevelNo);
};
