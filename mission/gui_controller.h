#pragma once
// The mission scene's small state holder: the run-wide objectives hint and target
// scene name, the pause and game-over flags, the mission clock that drives the
// warning sound of the last seconds, and the kill tally.
//
// The clock counts whole seconds of game time, so it stands still while the time
// scale is 0 (pause menu, end menus). Before play (`start` true) it only remembers
// the current second; `overmethod` starts it from that second. It never ends the
// mission by itself: reaching 0 or going below only switches the warning sound.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "state/level_manager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
} // namespace engine

class GUI_Controller final : public engine::Behaviour {
public:
    // The controller of the current scene, set when it is created.
    static engine::Ref<GUI_Controller> This;
    // Objectives text the HUD shows.
    static std::string hint;
    // Mission scene the weapon shop loads; set by the menus.
    static std::string SceneToLoad;
    // The clock is stopped: before play, while paused, after failure.
    static bool gameover;
    // A pause menu is open.
    static bool pause;
    // A second stop switch for the clock; nothing sets it.
    static bool timerstop;
    // Mission time in seconds.
    static int32_t time_Limit;

    bool start = true;      // play has not begun
    int32_t a = 0;          // game-time second at which play began
    int32_t timeCount = 0;  // remaining mission seconds
    engine::Ref<engine::GameObject> timeraudio; // warning sound of the last seconds
    int32_t level = 0;      // level reported to the level check
    int32_t savedlevel = 1; // level the level check compares against
    // Kill tally read by the level-clear check; nothing adds to it.
    std::vector<AnimalCount> KilledAnimals;

    void on_create() override;
    void on_frame() override;

    // Play has begun: the clock counts from the second remembered last.
    void overmethod();
    // The mission failed: the clock stops.
    void MissionFailed();
    // Stores `money` under "Score" when the "Earnings" balance is below it.
    void earnings(int money);
    // Stores `level` under "LastLevel" when it is above `savedlevel`.
    void CheckLevel();
};
