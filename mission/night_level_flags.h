#pragma once
// Writes the night-level flags that the night-vision level controllers read
// ("Wolflevel3" ... "Staglevel6", mission/level_controller.h), so that a scene that
// holds several night levels shows the one being played. One per such scene, on an
// object that is active when the scene loads.
//
// When created (before any first frame, so before the controllers read the flags):
// in the `Story` mode the flag of the entry whose `Level` is `Constants::currentlevel`
// is stored as 1 and every other night flag as 0; in any other mode, or when no entry
// names the level, every night flag is stored as 0 (the scene keeps its day look).
// An entry whose `Flag` is not one of the night flags is a content error and is
// never stored.
//
// Content:
//   {"type": "NightLevelFlags", "Levels": [{"Level": 3, "Flag": "Wolflevel3"},
//                                          {"Level": 5, "Flag": "Boarlevel5"}]}

#include "engine/core/component.h"

#include <cstdint>
#include <string>
#include <vector>

// One level of a night scene and the flag that selects its content.
struct NightLevelFlag {
    int32_t Level = 0; // level number, from 1
    std::string Flag;  // one of the night flags
};

class NightLevelFlags final : public engine::Behaviour {
public:
    std::vector<NightLevelFlag> Levels;

    void on_create() override;

    // Every flag the night-vision level controllers read.
    static const std::vector<std::string>& night_flags();
};
