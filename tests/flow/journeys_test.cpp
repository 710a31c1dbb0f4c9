// The shipped game played by the autoplay bot, journey by journey, through the
// player's door (presses at widget centres, keys, mouse look, fire) on content/
// itself. Each journey must end in its end state, and a run must print the same
// transcript every time for the same seed.
#include "autoplay/runner.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    int coins;            // the stored balance at the end; paid: above a fresh start's 500; any: not checked
    const char* progress; // stored progress keys it must have left ("UnlockLeveld:6"), comma-separated
};

constexpr int paid = -1, any = -2;

void PrintTo(const JourneyCase& c, std::ostream* os) { *os << c.journey; }

class Journey : public ::testing::TestWithParam<JourneyCase> { };

// Exact kill counts and rewards move whenever the content is tuned, so the table holds
// what a journey is about: where it ends, whether it paid, the progress it stored.
TEST_P(Journey, EndsInItsEndState)
{
    const JourneyCase& c = GetParam();
    const autoplay::Result r = play(c.journey);
    ASSERT_TRUE(r.ok) << transcript(r);
    EXPECT_EQ(r.scene, c.scene) << transcript(r);
    if (c.coins == paid) {
        EXPECT_GT(r.coins, 500) << transcript(r);
    } else if (c.coins != any) {
        EXPECT_EQ(r.coins, c.coins) << transcript(r);
    }
    std::string wanted = c.progress;
    for (size_t at = 0; at < wanted.size();) {
        const size_t comma = std::min(wanted.find(',', at), wanted.size());
        const std::string key = wanted.substr(at, comma - at);
        EXPECT_NE(("," + r.progress + ",").find("," + key + ","), std::string::npos) << key << " in " << r.progress;
        at = comma + 1;
    }
}

// Every journey of `hunt autoplay --journey all`.
INSTANTIATE_TEST_SUITE_P(Shipped, Journey,
                         ::testing::Values(
                             JourneyCase{"first-start", "MainMenuSniper", 500, "Gun:1"},
                             // Every level won (the unlock key ends at 6), the last one back to the menu.
                             JourneyCase{"story-desert", "MainMenu", paid, "UnlockLeveld:6"},
                             JourneyCase{"story-industry", "MainMenu", paid, "UnlockLeveli:6"},
                             // Failures pay nothing and unlock nothing.
                             JourneyCase{"mission-lost-time", "MainMenu", 500, ""},
                             JourneyCase{"mission-lost-predator", "MainMenu", 500, ""},
                             // A won contract pays and advances the unlock key in use (the desert's).
                             JourneyCase{"contract", "MainMenu", paid, "UnlockLeveld:1"},
                             // Two kills, then the pause menu's main menu (the vehicle menu).
                             JourneyCase{"free-hunting", "MainMenu", paid, "TotalKilled:2"},
                             JourneyCase{"endless-runner", "MainMenu", 500, ""},
                             JourneyCase{"zombie", "MainMenu", paid, "UnlockLeveld:1"},
                             // Three industry levels won to open the night level, which is won too.
                             JourneyCase{"night-vision", "MainMenu", any, "UnlockLeveli:4"},
                             JourneyCase{"pause", "MainMenu", 500, ""},
                             JourneyCase{"settings", "MainMenuSniper", 500, "Gun:1"},
                             JourneyCase{"reward-video", "MainMenuSniper", 550, "Gun:1"},
                             // A vehicle bought, then one ride cleared.
                             JourneyCase{"item-shop", "MainMenuSniper", any, "unlocklevels1:1"},
                             // Rate, privacy policy and share each show the address notice.
                             JourneyCase{"links", "MainMenuSniper", 500, "Gun:1"},
                             // One heart shot: 500 + the kill's 3 + the heart's bonus of 25.
                             JourneyCase{"vital-shot", "MainMenu", 528, "TotalKilled:1"},
                             // A shot blown past a stag, then one held into the wind.
                             JourneyCase{"wind", "MainMenu", any, ""},
                             // One shot into the sand sends the stags running.
                             JourneyCase{"alarm", "MainMenu", 500, ""},
                             // The heart shot replayed and skipped: the same pay as vital-shot.
                             JourneyCase{"kill-cam", "MainMenu", 528, "TotalKilled:1"},
                             // A won level, then the trophy screen of a restarted game.
                             JourneyCase{"trophies", "LevelSelection", paid, "UnlockLeveld:1"}),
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
