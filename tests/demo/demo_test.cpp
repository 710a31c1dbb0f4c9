// The shipped demo scene, played through the harness like a player would.
#include "demo/demo_counter.h"
#include "engine/ui/text.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

TEST(Demo, PressingTheButtonCountsAndShows)
{
    auto game = test::Harness::boot({.content = "content"});
    game.load_scene("Demo");
    game.step();
    auto* count = game.find("Canvas/Count")->get_component<engine::Text>();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "Presses: 0");
    ASSERT_TRUE(game.click("Canvas/Press"));
    ASSERT_TRUE(game.click("Canvas/Press"));
    game.step();
    EXPECT_EQ(count->text(), "Presses: 2");
    EXPECT_TRUE(game.logged("presses : 2"));
    game.run_for(0.6);
    EXPECT_TRUE(game.logged("demo running after"));
    EXPECT_EQ(game.error_count(), 0u);
}
