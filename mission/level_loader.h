#pragma once
// The wave spawner of a hunting scene: an opening wave, then one new animal for every
// death it is told of (it listens to the `onDie` of every animal it makes), paying 3
// into "score" per death. Details: docs/game.md ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"
#include "state/level_manager.h"

#include <cstdint>
#include <vector>

namespace SniperMode {

class LevelLoader final : public engine::Behaviour {
public:
    // The size of the opening wave.
    struct Wave {
        int32_t ActiveAtOnce = 0; // animals released by the opening wave
    };

    std::vector<engine::TemplateRef> Enemies; // spawn order when not random
    engine::TemplateRef Enemy;                // the template spawned last
    bool IsRandomAI = false;                  // pick from `LevelMng`'s Animalslist
    engine::Ref<LevelManager> LevelMng;       // catalogue of random picks; may be unset when not random
    int32_t indexCounter = 0;                 // next position in `Enemies`
    Wave WavesController;
    int32_t Delay = 0;                        // seconds of game time between opening spawns

    void on_first_frame() override;

    // The opening-wave routine (started by the spawner itself on its first frame).
    engine::Routine SpawnEnemyAtStart();
    // One of the spawner's animals died: +3 "score", and the next template is
    // instantiated in its place.
    void EnemyDead();
    // Shows the kill tally's total on the HUD and completes the mission, whatever
    // the total; `AnimalType` does not change the result.
    void CheckForLevelClear(Animals AnimalType);

private:
    // The next template of the sequence; empty (logged) when the content offers none.
    engine::TemplateRef pick_next();
    void spawn_next();
};

} // namespace SniperMode
