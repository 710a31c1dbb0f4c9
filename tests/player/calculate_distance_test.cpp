// The distance text: the player's path summed frame by frame from the world origin,
// shown in kilometres.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "player/calculate_distance.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CalculateDistance, ShowsKilometresTruncated)
{
    struct Case {
        float metres;
        const char* text;
    };
    const Case cases[] = {
        {250.7f, "0.250 KM"},  {1234.5f, "1.23 KM"}, {57.9f, "0.057 KM"},    {0.0f, "0.000 KM"},
        {999.99f, "0.999 KM"}, {1000.0f, "1.00 KM"}, {1009.0f, "1.00 KM"},   {12345.0f, "12.34 KM"},
        {-5.0f, "0.000 KM"},   {std::numeric_limits<float>::quiet_NaN(), "0.000 KM"},
        {std::numeric_limits<float>::infinity(), "0.000 KM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calculateDistance::format_kilometres(c.metres), c.text) << c.metres;
}

TEST(CalculateDistance, SumsThePlayersPathFromTheOrigin)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/rig", .seed = 3});
    game.load_scene("Hunt");
    game.step();
    auto* text = game.find("Canvas/Distance")->get_component<engine::Text>();
    auto& player = game.find("Player")->transform();
    // The player stands at (0, 1, -20): the first frame counts its distance from the origin.
    EXPECT_EQ(text->text(), "0.020 KM");
    game.step(5);
    EXPECT_EQ(text->text(), "0.020 KM") << "standing still adds nothing";

    // There and back: 2 x 115 m more.
    player.set_position({0, 1, 95});
    game.step();
    player.set_position({0, 1, -20});
    game.step();
    EXPECT_EQ(text->text(), "0.250 KM");

    player.set_position({1000, 1, -20});
    game.step();
    EXPECT_EQ(text->text(), "1.25 KM");

    // A position that is not a number is skipped, and counting goes on after it.
    player.set_position({std::nanf(""), 1, 0});
    game.step();
    player.set_position({1000, 1, 80});
    game.step();
    EXPECT_EQ(text->text(), "1.35 KM");
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(CalculateDistance, WithoutAPlayerReportsItAndShowsNothing)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/rig", .seed = 3});
    game.load_scene("MainMenu");
    game.find("Player")->set_tag("Untagged");
    auto& shown = game.engine().create_object("Distance");
    auto& text = shown.add_component<engine::Text>();
    shown.add_component<calculateDistance>();
    game.step(3);
    EXPECT_EQ(game.error_count(), 1u);
    EXPECT_TRUE(game.logged_error("no object tagged \"Player\""));
    EXPECT_EQ(text.text(), "");
}
