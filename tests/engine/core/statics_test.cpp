// Run-wide static state and its reset between tests.
#include "engine/core/statics.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Blackboard {
    static int counter;
    static std::string key;
    static std::vector<int> list;
};
int Blackboard::counter = 7;
std::string Blackboard::key = "UnlockLeveld";
std::vector<int> Blackboard::list;
// Only statics listed here are put back. One left off the list would carry its value from one test
// into the next.
ENGINE_STATICS(Blackboard::counter, Blackboard::key, Blackboard::list);

TEST(Statics, ResetRestoresInitialValues)
{
    Blackboard::counter = 1;
    Blackboard::key = "other";
    Blackboard::list.push_back(3);
    engine::reset_statics();
    EXPECT_EQ(Blackboard::counter, 7);
    EXPECT_EQ(Blackboard::key, "UnlockLeveld");
    EXPECT_TRUE(Blackboard::list.empty());

    Blackboard::counter = 2;
    // No explicit reset this time: booting performs it, so the 2 written above becomes 7 again.
    // State that a test needs must therefore be set after boot.
    auto game = test::Harness::boot({.services = false});
    EXPECT_EQ(Blackboard::counter, 7) << "every test boots a freshly started game";
}

} // namespace
