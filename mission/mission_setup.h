#pragma once
// Brings the level being played into a hunting mission: its briefing, its time
// limit and the running clock. One per mission scene.
//
// When created (at scene load, before any first frame, so the HUD types the right
// briefing):
//   - `Story` mode: the briefing `GUI_Controller::hint` is the current level's
//     description lines (joined by line breaks) from
//     the catalogue of the map in use (`LevelData` desert, `IndustryLevelData`
//     industry); `Constants::leveltime` gets every level's `Time_Limit` (by level - 1)
//     and `GUI_Controller::time_Limit` the current level's;
//   - every other mode, or a level the catalogue lacks (logged): the briefing is
//     `Hint` and the current level's entry of `leveltime` is `TimeLimit`.
// Every frame while the mission is being played, it advances the mission
// controller's countdown (`Timer`, once per frame): after Play (`GUI_Controller`'s
// `start` cleared), not while `GUI_Controller::gameover` or `pause` is set, not while
// game time stands still, and not once the kill target has been reached (the 3 s
// before the completion menu). When the countdown has opened the failure menu the
// clock stops for good (`GUI_Controller::MissionFailed`).
//
// Content:
//   {"type": "MissionSetup", "LevelData": {"asset": "LevelManager"},
//    "IndustryLevelData": {"asset": "LevelManagerIndustry"},
//    "Hint": "Hunt 5 animals before the time runs out", "TimeLimit": 180}

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "state/level_manager.h"

#include <cstdint>
#include <string>

class MissionSetup final : public engine::Behaviour {
public:
    engine::Ref<LevelManager> LevelData;         // the desert map's catalogue
    engine::Ref<LevelManager> IndustryLevelData; // the industry map's catalogue; may be unset on a desert-only scene
    std::string Hint;                            // briefing outside the story mode
    int32_t TimeLimit = 120;                     // seconds, outside the story mode

    void on_create() override;
    void on_frame() override;

    // Whether the clock runs this frame (see the file comment).
    static bool mission_running();
    // The briefing made from a level's description lines.
    static std::string briefing(const LevelManager::LevelInfo& level);

private:
    void use_own_values();
};
