#pragma once
// The level catalogue: one data asset, "LevelManager" in the resource folder. It
// lists the story levels in play order (entry i is level i + 1) and the animal
// templates random spawns pick from. Nothing changes it at run time.

#include "engine/core/asset.h"
#include "engine/core/type_info.h"

#include <cstdint>
#include <string>
#include <vector>

// How many animals of one kind are to be killed. Its place in its list is the only
// link to a kind.
struct AnimalCount {
    int32_t Counts = 0;
};

// An animal template ready to be instantiated into a mission scene.
struct AnimalLilst {
    engine::TemplateRef PreafbObj; // may be empty only in broken content
};

class LevelManager final : public engine::Asset {
public:
    struct LevelInfo {
        std::string Name;                       // no component reads it
        std::vector<std::string> Discriptions;  // description lines, in order
        std::string SceneName;                  // scene loaded for this level
        std::vector<AnimalCount> AnimalToKill;  // kill targets
        int32_t Time_Limit = 0;                 // carried by the level button
    };

    std::vector<AnimalLilst> Animalslist;
    std::vector<LevelInfo> Levels;

    // The resource path of the one catalogue.
    static constexpr const char* catalogue_path = "LevelManager";

    // Entry for level number `level` (counted from 1), or null (logged as a content
    // error) when the catalogue has no such level.
    const LevelInfo* level(int level) const;
};

namespace SniperMode {

// The animal kinds of the hunting mode; the HUD shows the value names as written.
enum class Animals : int32_t { STAG = 0, LION = 1, TIGER = 2, EAGLE = 3, DUCK = 4, RABBIT = 5 };

// "STAG", "LION", ...
const char* animal_name(Animals type);

} // namespace SniperMode
