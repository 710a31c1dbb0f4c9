#pragma once
// The trophy book: every kill the player made, kept in the preference store's
// database (table "trophies", engine/prefs/record_table.h), and what the trophy
// screen makes of it.
//
// A kill that cannot be a real one (no animal kind, a distance that is not a
// number or is below 0, a level below 0) is refused with a warning and not kept;
// a stored row of that kind is skipped the same way when the book is read, so an
// edited or damaged file never stops the screen.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Trophy {
    std::string animal;    // the animal's kind as the game names it ("STAG"); never empty
    std::string zone;      // where the shot struck ("heart", "lungs", "head", "body", "legs"); "" unknown
    float distance = 0.0f; // metres from the muzzle to the point struck, >= 0
    std::string weapon;    // the weapon's name; "" unknown
    std::string map;       // "desert", "industry", or the mission scene's name outside the story
    int32_t level = 0;     // story level number from 1; 0 outside the story
    int64_t time = 0;      // when, in seconds since 1970 (UTC)

    // A heart, lung or head shot: the kills a hunter is proud of.
    bool clean() const;
};

// What the trophy screen shows.
struct TrophySummary {
    struct Kind {
        int kills = 0;
        int clean_kills = 0;
        Trophy best; // the longest clean kill, else the longest kill
    };
    int kills = 0;
    int clean_kills = 0;
    std::map<std::string, Kind> kinds; // by animal kind, in name order
    std::optional<Trophy> longest;     // the longest shot of all; empty with no kills
};

namespace TrophyTable {

// Whether `a` is a better trophy than `b`: a clean kill beats any other, then the
// longer shot wins, and of two equal shots the earlier one stays.
bool better(const Trophy& a, const Trophy& b);
TrophySummary summarize(const std::vector<Trophy>& kills);

// Keeps one kill. False (warned) when it is refused; see above. Without a
// preference store the kill is lost with an error line.
bool record(const Trophy& kill);
// Every kept kill, oldest first.
std::vector<Trophy> all();

} // namespace TrophyTable
