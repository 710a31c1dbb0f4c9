#pragma once
// The wave spawner of a hunting scene. On its first frame it starts the opening
// wave: after 1 s of game time it releases `WavesController.ActiveAtOnce` animals,
// one at a time with `Delay` seconds between them. Afterwards it replaces every
// animal whose death it is told about (`EnemyDead`), so the population stays the
// same, and pays 3 into "score" per death.
//
// Which template comes next: with `IsRandomAI`, a uniform pick from the level
// catalogue's `Animalslist`; otherwise the next entry of `Enemies`, and once the list
// is exhausted the last one again (`Enemy` always holds the template used last, so
// with an empty list its value from the scene is used). The opening wave and the
// replacements share that one sequence.
//
// Death wiring: templates cannot name the scene's spawner, so the spawner adds a
// run-time listener calling `EnemyDead` to the `onDie` event of the damage component
// of every animal it instantiates. Animals placed in the scene itself can bind
// their `onDie` to `EnemyDead` in content.
//
// `CheckForLevelClear` is a level-clear check for scene content (bound by name with
// the animal kind's value as its argument); no component calls it, and the kill
// tally it adds up is never filled.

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
