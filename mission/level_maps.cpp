/*
 * Compares the selected map key with the industry key and returns the catalogue reference that
 * belongs to the result.
 */
#include "mission/level_maps.h"

#include "state/constants.h"
#include "state/game_log.h"

bool LevelMaps::industry_in_use() { return Constants::Key_ModeSelection == Constants::Key_LevelLockIndustry; }

const LevelManager* LevelMaps::in_use(const engine::Ref<LevelManager>& desert, const engine::Ref<LevelManager>& industry, const engine::Object& who)
{
    const bool industry_map = industry_in_use();
    const LevelManager* catalogue = industry_map ? industry.get() : desert.get();
    // There is no fallback to the other map's catalogue, even when that one is set, so callers
    // must handle null.
    if (!catalogue)
        GameLog::error(who, std::string("no level catalogue for the ") + (industry_map ? "industry map (IndustryLevelData)" : "desert map (LevelData)"));
    return catalogue;
}
