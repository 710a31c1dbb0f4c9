// The trophy book and the star rule: what the trophy screen makes of the kills,
// kills that cannot be real refused, and ratings kept per level and map.
#include "engine/prefs/pref_store.h"
#include "state/star_rating.h"
#include "state/trophy_table.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Trophy kill(const char* animal, const char* zone, float distance, int64_t time = 1)
{
    Trophy t;
    t.animal = animal;
    t.zone = zone;
    t.distance = distance;
    t.weapon = "Hunter .308";
    t.map = "desert";
    t.level = 2;
    t.time = time;
    return t;
}

TEST(TrophyTable, SummaryKeepsTheBestShotPerKindAndTheLongestOfAll)
{
    const TrophySummary s = TrophyTable::summarize({
        kill("STAG", "legs", 210.0f, 1),  // the longest shot, but not clean
        kill("STAG", "heart", 80.0f, 2),  // the stag's best: clean beats far
        kill("STAG", "Lungs", 60.0f, 3),
        kill("BOAR", "body", 30.0f, 4),
        kill("BOAR", "body", 45.0f, 5),   // no clean boar: the longest is the best
        kill("BOAR", "body", 45.0f, 6),   // a tie keeps the earlier
    });
    EXPECT_EQ(s.kills, 6);
    EXPECT_EQ(s.clean_kills, 2);
    ASSERT_EQ(s.kinds.size(), 2u);
    EXPECT_EQ(s.kinds.at("STAG").kills, 3);
    EXPECT_EQ(s.kinds.at("STAG").clean_kills, 2);
    EXPECT_EQ(s.kinds.at("STAG").best.time, 2);
    EXPECT_EQ(s.kinds.at("BOAR").best.time, 5);
    ASSERT_TRUE(s.longest);
    EXPECT_EQ(s.longest->time, 1);

    EXPECT_FALSE(TrophyTable::summarize({}).longest);
}

TEST(TrophyTable, KillsAreKeptAndImpossibleOnesRefused)
{
    auto game = test::Harness::boot();
    EXPECT_TRUE(TrophyTable::record(kill("STAG", "heart", 120.5f)));
    Trophy nameless = kill("", "heart", 10.0f);
    Trophy nowhere = kill("BOAR", "body", std::nanf(""));
    Trophy behind = kill("BOAR", "body", -3.0f);
    for (const Trophy& bad : {nameless, nowhere, behind})
        EXPECT_FALSE(TrophyTable::record(bad));
    EXPECT_TRUE(game.log().contains(engine::LogLevel::Warning, "trophies: a kill was not kept"));

    // A row edited in the file to an impossible distance is left out when read.
    engine::Prefs::store()->records("trophies", 1, {}).append(
        {std::string("LION"), std::string("head"), -1.0, std::string(""), std::string("desert"), int64_t{3}, int64_t{9}});
    const std::vector<Trophy> kept = TrophyTable::all();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].animal, "STAG");
    EXPECT_FLOAT_EQ(kept[0].distance, 120.5f);
    EXPECT_EQ(kept[0].weapon, "Hunter .308");
    EXPECT_EQ(kept[0].level, 2);
    EXPECT_TRUE(game.log().contains(engine::LogLevel::Warning, "1 stored kill(s) cannot be real"));
}

struct StarCase {
    int kills, rounds;
    float seconds, limit;
    int stars;
};

TEST(StarRating, OneForFinishingOneForAccuracyOneForSpeed)
{
    const StarRule rule; // 0.75 kills per round, half the time limit
    const StarCase cases[] = {
        {3, 4, 60.0f, 120.0f, 3},   // 75% and exactly half the time
        {3, 5, 60.0f, 120.0f, 2},   // 60%: no accuracy star
        {3, 4, 61.0f, 120.0f, 2},   // a second too slow
        {3, 9, 119.0f, 120.0f, 1},  // only finished
        {2, 0, 10.0f, 120.0f, 3},   // no round fired (killed otherwise) is not a miss
        {4, 2, 10.0f, 120.0f, 3},   // two animals with one round: capped at 100%
        {3, 3, 500.0f, 0.0f, 3},    // no time limit: every finish is quick enough
        {3, 3, NAN, 120.0f, 2},     // a clock that is not a number earns nothing
        {-1, 3, 10.0f, 120.0f, 2},
    };
    for (const StarCase& c : cases)
        EXPECT_EQ(StarRating::stars(rule, c.kills, c.rounds, c.seconds, c.limit), c.stars)
            << c.kills << " kills, " << c.rounds << " rounds, " << c.seconds << " of " << c.limit << " s";
}

TEST(StarRating, TheBestRatingOfEachLevelAndMapIsKept)
{
    auto game = test::Harness::boot();
    EXPECT_EQ(StarRating::best("desert", 1), 0);
    EXPECT_TRUE(StarRating::record("desert", 1, 2, 0.8f, 70.0f));
    EXPECT_TRUE(StarRating::record("desert", 1, 1, 0.2f, 140.0f)); // a worse run later
    EXPECT_TRUE(StarRating::record("industry", 1, 3, 1.0f, 20.0f));
    EXPECT_EQ(StarRating::best("desert", 1), 2);
    EXPECT_EQ(StarRating::best("industry", 1), 3);
    EXPECT_EQ(StarRating::best("desert", 2), 0);

    EXPECT_FALSE(StarRating::record("desert", 1, 4, 1.0f, 1.0f));
    EXPECT_FALSE(StarRating::record("desert", 0, 2, 1.0f, 1.0f));
    EXPECT_TRUE(game.log().contains(engine::LogLevel::Warning, "is not a rating"));
    EXPECT_EQ(StarRating::best("desert", 1), 2);
}

} // namespace
