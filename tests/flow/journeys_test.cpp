// The shipped game played by the autoplay bot, journey by journey, through the
// player's door (presses at widget centres, keys, mouse look, fire) on content/
// itself. Each journey must end in its end state, and a run must print the same
// transcript every time for the same seed.
#include "autoplay/runner.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

autoplay::Result play(const std::string& journey, uint64_t seed = 3)
{
    autoplay::Options options;
    options.content_root = test::source_root() / "content";
    options.seed = seed;
    options.out = nullptr;
    return autoplay::run_journey(journey, options);
}

std::string transcript(const autoplay::Result& r)
{
    std::string out;
    for (auto& line : r.transcript)
        out += line + "\n";
    return out;
}

struct JourneyCase {
    const char* journey;
    const char* scene;    // the scene it ends in
    int coins;            // the stored balance at the end
    const char* progress; // the stored progress keys at the end
};

void PrintTo(const JourneyCase& c, std::ostream* os) { *os << c.journey; }

class Journey : public ::testing::TestWithParam<JourneyCase> { };

TEST_P(Journey, EndsInItsEndState)
{
    const JourneyCase& c = GetParam();
    const autoplay::Result r = play(c.journey);
    ASSERT_TRUE(r.ok) << transcript(r);
    EXPECT_EQ(r.scene, c.scene) << transcript(r);
    EXPECT_EQ(r.coins, c.coins) << transcript(r);
    EXPECT_EQ(r.progress, c.progress) << transcript(r);
}

// Journeys join this table once the content they pass through is on main.
INSTANTIATE_TEST_SUITE_P(Shipped, Journey,
                         ::testing::Values(
                             JourneyCase{"first-start", "MainMenuSniper", 500, "Gun:1"},
                             // Bitten to death in the free hunt; the failure pays nothing.
                             JourneyCase{"mission-lost-predator", "MainMenu", 500, "Gun:0"},
                             // Two kills, then the pause menu's main menu (the vehicle menu).
                             JourneyCase{"free-hunting", "MainMenu", 506, "TotalKilled:2,Gun:0"},
                             JourneyCase{"endless-runner", "MainMenu", 500, "Gun:0"},
                             // The horde's eight kills win the mission, which pays and advances the
                             // unlock key in use (the desert's, by default).
                             JourneyCase{"zombie", "MainMenu", 558, "UnlockLeveld:1,TotalKilled:10,Gun:0"},
                             JourneyCase{"pause", "MainMenu", 500, "Gun:0"},
                             JourneyCase{"settings", "MainMenuSniper", 500, "Gun:1"},
                             JourneyCase{"reward-video", "MainMenuSniper", 550, "Gun:1"},
                             // 250 for the vehicle, then the clear menu's reward; one ride cleared.
                             JourneyCase{"item-shop", "MainMenuSniper", 280, "unlocklevels1:1,Gun:1"}),
                         [](const auto& info) {
                             std::string name = info.param.journey;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

TEST(AutoplayTranscript, TheSameSeedPrintsTheSameTranscript)
{
    const autoplay::Result first = play("first-start", 11);
    const autoplay::Result second = play("first-start", 11);
    ASSERT_TRUE(first.ok) << transcript(first);
    EXPECT_EQ(transcript(first), transcript(second));
    EXPECT_EQ(first.summary, "autoplay: journey=first-start result=OK scene=MainMenuSniper coins=500 progress=Gun:1");
}

TEST(AutoplayTranscript, AnUnknownJourneyFailsWithItsReason)
{
    const autoplay::Result r = play("nowhere");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.summary.find("result=FAIL"), std::string::npos);
    EXPECT_NE(r.summary.find("reason=no journey named 'nowhere'"), std::string::npos) << r.summary;
}

} // namespace
