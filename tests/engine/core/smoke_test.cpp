/*
 * Boots the engine with default harness options and checks that three steps count as three frames.
 */
#include "tests/support/harness.h"

#include <gtest/gtest.h>

TEST(EngineSmoke, BootsAndSteps)
{
    auto game = test::Harness::boot();
    game.step(3);
    EXPECT_EQ(game.engine().time().frame_count(), 3u);
}
