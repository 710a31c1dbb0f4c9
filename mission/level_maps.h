#pragma once
// The two level maps and their catalogues. Each map has its own catalogue asset
// ("LevelManager" for the desert, "LevelManagerIndustry" for the industry map); the
// map in use is the one whose unlock key `Constants::Key_ModeSelection` names. The
// components that read a catalogue carry a reference to each and ask here which one
// applies, so the level list, the briefing and the next-level button all follow the
// map being played.

#include "engine/core/ref.h"
#include "state/level_manager.h"

namespace LevelMaps {

// The resource path of the industry map's catalogue.
inline constexpr const char* industry_catalogue_path = "LevelManagerIndustry";

// True while the industry map is in use; any other key means the desert map.
bool industry_in_use();

// The catalogue of the map in use: `industry` while the industry map is in use,
// `desert` otherwise. Null when that reference is unset; `who` names the asker in
// the logged content error.
const LevelManager* in_use(const engine::Ref<LevelManager>& desert, const engine::Ref<LevelManager>& industry, const engine::Object& who);

} // namespace LevelMaps
