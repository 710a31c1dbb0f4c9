/*
 * Measures a mission while it runs and turns the result into stars, and turns kills into trophies.
 * Each frame adds game time, counts kills as drops of the shared enemy counter, and counts rounds
 * as growth of each gun's shot count. On completion the totals go to StarRating, and a recorded
 * result is kept for later calls. Trophies take a separate path: a listener owned by the tally
 * records each published kill at once.
 */
#include "mission/mission_tally.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "mission/gui_controller.h"
#include "mission/kill_facts.h"
#include "mission/level_maps.h"
#include "mission/mission_setup.h"
#include "state/constants.h"
#include "state/trophy_table.h"

#include <algorithm>
#include <ctime>

engine::Ref<MissionTally> MissionTally::current;
ENGINE_STATICS(MissionTally::current);

ENGINE_REGISTER(MissionTally, "MissionTally")
{
    r.field("StarAccuracy", &MissionTally::StarAccuracy);
    r.field("StarTimeShare", &MissionTally::StarTimeShare);
}

namespace {

void keep_trophy(const KillFacts& kill)
{
    Trophy t;
    t.animal = kill.animal;
    t.zone = kill.zone;
    t.distance = kill.distance;
    t.weapon = kill.weapon;
    // A trophy carries either a map name with a level number or just the scene name, so the level
    // is left at its default outside the story mode.
    if (Constants::CurrentSelectedMode == GamePlayMode::Story && kill.level > 0) {
        t.map = StarRating::map_name(LevelMaps::industry_in_use());
        t.level = kill.level;
    } else {
        t.map = kill.scene;
    }
    t.time = static_cast<int64_t>(std::time(nullptr));
    TrophyTable::record(t);
}

} // namespace

void MissionTally::on_create()
{
    current = this;
    // With the tally as owner, trophies stop being recorded once it is destroyed.
    KillFeed::listen(*this, keep_trophy);
}

void MissionTally::on_frame()
{
    if (MissionSetup::mission_running()) {
        // The starting count is taken on the first running frame, so changes made while the
        // mission was being set up do not pass for kills.
        if (!m_started)
            m_counter = Constants::EnemyCounter;
        m_started = true;
        m_seconds += engine::Time::delta();
    }
    // After the last kill too: the shot and the kill of that frame are seen now.
    if (m_started)
        count();
}

void MissionTally::count()
{
    // The counter goes down by one per kill; it goes up only when the level sets its
    // target, which is no kill.
    if (Constants::EnemyCounter < m_counter)
        m_kills += m_counter - Constants::EnemyCounter;
    // Followed in both directions: a drop from 5 to 3 adds 2 kills, while a rise from 3 to 8 adds
    // none and makes 8 the new starting point.
    m_counter = Constants::EnemyCounter;

    for (engine::Gun* gun : engine::Gun::all()) {
        if (!gun->game_object().active_in_hierarchy())
            continue;
        // Compared through the reference, so the entry of a destroyed gun reads as null and cannot
        // match a live one.
        auto seen = std::find_if(m_guns.begin(), m_guns.end(), [&](const auto& g) { return g.first.get() == gun; });
        if (seen == m_guns.end()) {
            // A gun first seen now (taken from the rack): it fired nothing while put away.
            m_guns.emplace_back(gun, gun->shots_fired());
            seen = std::prev(m_guns.end());
        }
        // Only the growth since the last look counts: 4 and then 7 adds 3. A count that fell adds
        // 0, and the lower value is the next starting point.
        m_rounds += std::max(0, gun->shots_fired() - seen->second);
        seen->second = gun->shots_fired();
    }
}

std::optional<int> MissionTally::rate_completion()
{
    if (m_rated)
        return m_rated; // one rating per completion
    if (Constants::CurrentSelectedMode != GamePlayMode::Story)
        return std::nullopt;
    const StarRule rule{.accuracy = StarAccuracy, .time_share = StarTimeShare};
    const int stars = StarRating::stars(rule, kills(), m_rounds, m_seconds, static_cast<float>(GUI_Controller::time_Limit));
    // Capped because one round may kill more than one animal: 3 kills with 2 rounds would give
    // 1.5. No rounds counts as full accuracy, which also avoids dividing by zero.
    const float accuracy = m_rounds > 0 ? std::min(1.0f, static_cast<float>(kills()) / static_cast<float>(m_rounds)) : 1.0f;
    const char* map = StarRating::map_name(LevelMaps::industry_in_use());
    engine::Log::info("star rating: level " + std::to_string(Constants::currentlevel) + " of the " + map + ": " +
                      std::to_string(stars) + " star(s) (" + std::to_string(kills()) + " kills, " + std::to_string(m_rounds) +
                      " rounds, " + std::to_string(static_cast<int>(m_seconds)) + " of " + std::to_string(GUI_Controller::time_Limit) + " s)");
    if (!StarRating::record(map, Constants::currentlevel, stars, accuracy, m_seconds))
        return std::nullopt;
    // Set only after the record was accepted, so a call that returned nothing leaves the next one
    // free to rate again.
    m_rated = stars;
    return stars;
}
