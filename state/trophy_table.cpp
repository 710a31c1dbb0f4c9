/*
 * Stores kills as table rows and condenses a list of kills into the trophy summary. One check,
 * fault(), guards both directions: record() runs it before a row is appended, and all() runs it on
 * each row read back. summarize() works only on the vector it is handed, so it can take the result
 * of all() directly, and better() ranks the kills within each kind.
 */
#include "state/trophy_table.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

#include <cctype>
#include <cstdint>
#include <cmath>
#include <string_view>

namespace {

using engine::RecordColumn;
using Type = engine::RecordColumn::Type;

constexpr const char* trophies_table_name = "trophies";
// Version 1: animal, zone, distance, weapon, map, level, time.
constexpr int trophies_table_version = 1;

// record() appends and all() reads by position in this column order, so the three must change
// together.
engine::RecordTable* trophies_table()
{
    return engine::Prefs::records(trophies_table_name, trophies_table_version,
                                  {{"animal", Type::Text},
                                   {"zone", Type::Text},
                                   {"distance", Type::Real},
                                   {"weapon", Type::Text},
                                   {"map", Type::Text},
                                   {"level", Type::Integer},
                                   {"time", Type::Integer}});
}

bool same_word(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // signed char yields for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Why a kill cannot be kept; "" when it can.
std::string fault(const Trophy& t)
{
    if (t.animal.empty())
        return "it names no animal";
    // NaN compares false with everything, so the test against 0 would let it through without the
    // finiteness test.
    if (!std::isfinite(t.distance) || t.distance < 0.0f)
        return "its distance is not a length";
    if (t.level < 0)
        return "its level is below 0";
    return "";
}

} // namespace

bool Trophy::clean() const { return same_word(zone, "heart") || same_word(zone, "lungs") || same_word(zone, "head"); }

namespace TrophyTable {

// Distance counts only when both kills are clean or neither is: a heart shot at 40 beats a body
// shot at 300.
bool better(const Trophy& a, const Trophy& b)
{
    if (a.clean() != b.clean())
        return a.clean();
    return a.distance > b.distance;
}

TrophySummary summarize(const std::vector<Trophy>& kills)
{
    TrophySummary s;
    for (const Trophy& t : kills) {
        ++s.kills;
        s.clean_kills += t.clean() ? 1 : 0;
        // try_emplace leaves an existing entry alone and reports in `added` whether this is the
        // first kill of its kind. The first is taken without comparing, because an unclean kill at
        // distance 0 does not beat a default Trophy and `best` would stay without an animal.
        auto [it, added] = s.kinds.try_emplace(t.animal);
        TrophySummary::Kind& kind = it->second;
        ++kind.kills;
        kind.clean_kills += t.clean() ? 1 : 0;
        if (added || better(t, kind.best))
            kind.best = t;
        // Clean or not makes no difference here, so this can be a kill that is not the best of its
        // kind.
        if (!s.longest || t.distance > s.longest->distance)
            s.longest = t;
    }
    return s;
}

bool record(const Trophy& kill)
{
    if (std::string why = fault(kill); !why.empty()) {
        engine::Log::warning("trophies: a kill was not kept: " + why);
        return false;
    }
    engine::RecordTable* kills = trophies_table();
    if (!kills) {
        engine::Log::error("trophies: no preference store, the kill of a " + kill.animal + " is not kept");
        return false;
    }
    return kills->append({kill.animal, kill.zone, static_cast<double>(kill.distance), kill.weapon, kill.map,
                          static_cast<int64_t>(kill.level), kill.time});
}

std::vector<Trophy> all()
{
    std::vector<Trophy> out;
    engine::RecordTable* kills = trophies_table();
    if (!kills)
        return out;
    int refused = 0;
    for (const engine::Record& r : kills->read()) {
        Trophy t;
        t.animal = std::get<std::string>(r[0]);
        t.zone = std::get<std::string>(r[1]);
        t.distance = static_cast<float>(std::get<double>(r[2]));
        t.weapon = std::get<std::string>(r[3]);
        t.map = std::get<std::string>(r[4]);
        const int64_t level = std::get<int64_t>(r[5]);
        // A level that does not fit 32 bits becomes -1 so that fault() refuses it. Narrowing alone
        // could give a believable number: 4294967297 would turn into 1.
        t.level = level < 0 || level > INT32_MAX ? -1 : static_cast<int32_t>(level);
        t.time = std::get<int64_t>(r[6]);
        if (fault(t).empty())
            out.push_back(std::move(t));
        else
            ++refused;
    }
    if (refused > 0)
        engine::Log::warning("trophies: " + std::to_string(refused) + " stored kill(s) cannot be real and are not shown");
    return out;
}

} // namespace TrophyTable
