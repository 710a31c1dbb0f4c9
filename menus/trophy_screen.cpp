/*
 * Turns the trophy book into three blocks of text. `Refresh` makes one summary of all trophies and
 * hands it to three static line builders, which use no component state; `show` then puts each
 * result into its label. The helpers that format a trophy's zone, distance, weapon and place are
 * shared, so the longest shot and the best shots per kind are worded alike.
 */
#include "menus/trophy_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "state/trophy_table.h"

#include <cctype>
#include <cmath>

ENGINE_REGISTER(TrophyScreen, "TrophyScreen")
{
    r.field("Totals", &TrophyScreen::Totals);
    r.field("Longest", &TrophyScreen::Longest);
    r.field("Kinds", &TrophyScreen::Kinds);
    r.method("Refresh", &TrophyScreen::Refresh);
    r.method("Close", &TrophyScreen::Close);
}

namespace {

// "STAG" -> "Stag".
std::string kind_name(const std::string& kind)
{
    std::string out = kind;
    for (size_t i = 0; i < out.size(); ++i) {
        // `toupper` and `tolower` are undefined for negative values other than EOF, which a plain
        // char can hold, hence the cast.
        const auto c = static_cast<unsigned char>(out[i]);
        out[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

// Rounds to the nearest metre, halves away from zero: 79.5 gives "80 m".
std::string metres(float distance) { return std::to_string(static_cast<long>(std::lround(distance))) + " m"; }

std::string zone_of(const Trophy& t) { return t.zone.empty() ? std::string("shot") : t.zone; }

// ", Hunter .308, desert level 2": what the shot was taken with, and where.
std::string weapon_and_level(const Trophy& t)
{
    // Each part brings its own leading ", ", so a missing weapon or map leaves no stray separator.
    std::string out;
    if (!t.weapon.empty())
        out += ", " + t.weapon;
    // A level of 0 or less is not shown; the map is then named alone, if there is one.
    if (t.level > 0)
        out += ", " + t.map + " level " + std::to_string(t.level);
    else if (!t.map.empty())
        out += ", " + t.map;
    return out;
}

// "heart, 80 m, Hunter .308, desert level 2"
std::string shot(const Trophy& t) { return zone_of(t) + ", " + metres(t.distance) + weapon_and_level(t); }

void show(const engine::Ref<engine::Text>& text, const char* field, std::string value)
{
    if (engine::Text* t = text.get())
        t->set_text(std::move(value));
    else
        engine::Log::error(std::string("trophy screen: ") + field + " is not set");
}

} // namespace

std::string TrophyScreen::totals_line(const TrophySummary& s)
{
    return "Kills: " + std::to_string(s.kills) + "    Clean kills (heart, lungs, head): " + std::to_string(s.clean_kills);
}

std::string TrophyScreen::longest_line(const TrophySummary& s)
{
    if (!s.longest)
        return "Longest shot: none yet";
    const Trophy& t = *s.longest;
    return "Longest shot: " + metres(t.distance) + ", " + kind_name(t.animal) + " (" + zone_of(t) + weapon_and_level(t) + ")";
}

std::string TrophyScreen::kinds_lines(const TrophySummary& s)
{
    if (s.kinds.empty())
        return "No trophies yet: every animal you take is kept here.";
    std::string out;
    // Every entry ends with a line break, the last one too. One kill reads "Stag: 1 kill, best
    // heart, 80 m".
    for (const auto& [kind, k] : s.kinds) {
        out += kind_name(kind) + ": " + std::to_string(k.kills) + (k.kills == 1 ? " kill" : " kills") +
               ", best " + shot(k.best) + "\n";
    }
    return out;
}

void TrophyScreen::on_first_frame() { Refresh(); }

void TrophyScreen::Refresh()
{
    const TrophySummary summary = TrophyTable::summarize(TrophyTable::all());
    show(Totals, "Totals", totals_line(summary));
    show(Longest, "Longest", longest_line(summary));
    show(Kinds, "Kinds", kinds_lines(summary));
}

void TrophyScreen::Close() { engine::destroy(game_object()); }
