/*
 * Turns the figures of a completed level into a star count and keeps ratings as rows of a record
 * table. The two jobs are separate: stars() touches no storage, and record() takes the star count
 * it is given without working it out again. best() reads the rows back on each call and holds no
 * cached result.
 */
#include "state/star_rating.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

using Type = engine::RecordColumn::Type;

constexpr const char* stars_table_name = "level_stars";
// Version 1: map, level, stars, accuracy, seconds, time.
constexpr int stars_table_version = 1;

// The column order is shared by hand: record() appends its values in this order and best() picks
// them out by index, so a change here must be made in both.
engine::RecordTable* stars_table()
{
    return engine::Prefs::records(stars_table_name, stars_table_version,
                                  {{"map", Type::Text},
                                   {"level", Type::Integer},
                                   {"stars", Type::Integer},
                                   {"accuracy", Type::Real},
                                   {"seconds", Type::Real},
                                   {"time", Type::Integer}});
}

} // namespace

namespace StarRating {

int stars(const StarRule& rule, int kills, int rounds, float seconds, float time_limit)
{
    int earned = 1;
    if (kills >= 0 && rounds >= 0) {
        // Rounds are tested for zero before the division. The cap at 1 covers one round that kills
        // several: 3 kills with 2 rounds give 1.5, taken as 1.
        const float accuracy = rounds == 0 ? 1.0f : std::min(1.0f, static_cast<float>(kills) / static_cast<float>(rounds));
        if (accuracy >= rule.accuracy)
            ++earned;
    }
    if (std::isfinite(seconds) && seconds >= 0.0f) {
        // The negated comparison makes a limit that is not a number count as no limit too. With a
        // limit of 120 and a share of 0.5, exactly 60 seconds still earns the star.
        const bool no_limit = !(time_limit > 0.0f);
        if (no_limit || seconds <= rule.time_share * time_limit)
            ++earned;
    }
    return earned;
}

bool record(const std::string& map, int32_t level, int stars, float accuracy, float seconds)
{
    if (map.empty() || level < 1 || stars < 1 || stars > 3 || !std::isfinite(accuracy) || !std::isfinite(seconds)) {
        engine::Log::warning("star rating: level " + std::to_string(level) + " of '" + map + "' with " + std::to_string(stars) +
                             " star(s) is not a rating and was not kept");
        return false;
    }
    engine::RecordTable* ratings = stars_table();
    if (!ratings) {
        engine::Log::error("star rating: no preference store, the rating of level " + std::to_string(level) + " is not kept");
        return false;
    }
    return ratings->append({map, static_cast<int64_t>(level), static_cast<int64_t>(stars), static_cast<double>(accuracy),
                            static_cast<double>(seconds), static_cast<int64_t>(std::time(nullptr))});
}

int best(const std::string& map, int32_t level)
{
    engine::RecordTable* ratings = stars_table();
    if (!ratings)
        return 0;
    int best = 0;
    for (const engine::Record& r : ratings->read()) {
        if (std::get<std::string>(r[0]) != map || std::get<int64_t>(r[1]) != level)
            continue;
        const int64_t stars = std::get<int64_t>(r[2]);
        if (stars >= 1 && stars <= 3) // a stored figure outside the rule is not a rating
            best = std::max(best, static_cast<int>(stars));
    }
    return best;
}

} // namespace StarRating
