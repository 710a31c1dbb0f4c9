#pragma once
// Star ratings of story levels: 1 to 3 stars for a completed level, from how cleanly
// and how quickly it was hunted, and the best rating of each level kept in the
// preference store's database (table "level_stars").
//
// The rule (`StarRule`, thresholds set in content):
//   1 star   the level was completed;
//   +1 star  accuracy: kills per round fired of at least `accuracy` (0.75: no more
//            than 4 rounds for 3 kills). No round fired counts as a perfect score;
//   +1 star  speed: completed within `time_share` (0.5) of the level's time limit.
//            A level without a time limit gives this star to every completion.
// A rating is kept for every completion; a level shows the best one it ever had.

#include <cstdint>
#include <string>

struct StarRule {
    float accuracy = 0.75f;  // kills per round fired that earn the accuracy star, in [0, 1]
    float time_share = 0.5f; // share of the time limit within which the speed star is earned
};

namespace StarRating {

// Stars for a completed level: `kills` and `rounds` fired during the mission,
// `seconds` of mission clock used and the level's `time_limit` in seconds (0 or
// less: none). Always 1 to 3; figures that are not numbers or below 0 earn no
// extra star.
int stars(const StarRule& rule, int kills, int rounds, float seconds, float time_limit);

// The name ratings and trophies give a level map: "industry" or "desert".
inline const char* map_name(bool industry) { return industry ? "industry" : "desert"; }

// Keeps the rating of one completion of `level` (from 1) of `map` ("desert",
// "industry"). False (warned) when the figures cannot be a rating.
bool record(const std::string& map, int32_t level, int stars, float accuracy, float seconds);
// The best rating `level` of `map` ever had; 0 when it was never completed (or no
// store is installed).
int best(const std::string& map, int32_t level);

} // namespace StarRating
