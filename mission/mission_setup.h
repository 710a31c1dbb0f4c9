#pragma once
// Brings the level being played into a hunting mission: its briefing and time limit
// (from the catalogue of the map in use in Story mode, from its own fields in the
// others) and the running clock. One per mission scene. Details: docs/game.md
// ("Component notes").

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
