/*
 * Turns the selected mode and level into stored preferences, at most one of which is 1. Creation
 * first picks a flag from the configured entries, then writes the whole list, so that a 1 left in
 * the store by an earlier level is cleared.
 */
#include "mission/night_level_flags.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/prefs/pref_store.h"
#include "state/constants.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

#include <algorithm>

ENGINE_REGISTER(NightLevelFlag, "NightLevelFlag")
{
    r.field("Level", &NightLevelFlag::Level);
    r.field("Flag", &NightLevelFlag::Flag);
}

ENGINE_REGISTER(NightLevelFlags, "NightLevelFlags") { r.field("Levels", &NightLevelFlags::Levels); }

const std::vector<std::string>& NightLevelFlags::night_flags()
{
    static const std::vector<std::string> flags = {
        PrefKeys::Wolflevel3, PrefKeys::Wolflevel4, PrefKeys::Wolflevel6, PrefKeys::Wolflevel8,
        PrefKeys::Boarlevel3, PrefKeys::Boarlevel5, PrefKeys::Boarlevel6, PrefKeys::Boarlevel7,
        PrefKeys::Staglevel1, PrefKeys::Staglevel6, PrefKeys::Wolflevel5, PrefKeys::Wolflevel7,
    };
    return flags;
}

void NightLevelFlags::on_create()
{
    const std::vector<std::string>& flags = night_flags();
    std::string chosen;
    for (const NightLevelFlag& entry : Levels) {
        if (std::find(flags.begin(), flags.end(), entry.Flag) == flags.end()) {
            GameLog::error(*this, "\"" + entry.Flag + "\" (level " + std::to_string(entry.Level) + ") is not a night-level flag");
            continue;
        }
        // The first matching entry wins, but the loop runs on so that later bad entries are still
        // reported. For level 5, {3, "Wolflevel3"} is passed over and {5, "Boarlevel5"} is taken.
        if (chosen.empty() && Constants::CurrentSelectedMode == GamePlayMode::Story && entry.Level == Constants::currentlevel)
            chosen = entry.Flag;
    }
    for (const std::string& flag : flags)
        engine::Prefs::set_int(flag, flag == chosen ? 1 : 0);
}
