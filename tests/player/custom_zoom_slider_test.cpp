// The zoom dial: 70-pixel steps from each drag's start, clamped to 0..6, and the
// handle turned 15 degrees a step.
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "player/custom_zoom_slider.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

test::Harness boot()
{
    auto game = test::Harness::boot({.content = "tests/fixtures/rig", .seed = 3});
    game.load_scene("Hunt");
    game.step();
    return game;
}

float handle_degrees(test::Harness& game) { return game.find("Canvas/Dial/Handle")->transform().local_euler_angles().z; }

} // namespace

TEST(CustomZoomSlider, StepsEverySeventyPixelsWithinZeroToSix)
{
    struct Case {
        float start;
        std::vector<float> moves; // pointer heights relative to the drag's start
        float value;
    };
    const Case cases[] = {
        {0, {70, 140}, 2},
        {0, {35}, 0}, // between two boundaries: up and back down in the same event
        {0, {70, 140, 210, 280, 350, 420, 490}, 6},
        {6, {100, 300}, 6},
        {0, {70, 140, 70, 0, -70, -200}, 0}, // back below the start, never below 0
        {3, {-70, -140}, 1},
    };
    auto game = boot();
    auto& dial = *game.find("Canvas/Dial")->get_component<CustomZoomSlider>();
    const glm::vec2 start{400, 300};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        dial.value = c.start;
        dial.OnBeginDrag({start, {0, 0}});
        for (float y : c.moves)
            dial.OnDrag({start + glm::vec2(0, y), {0, 0}});
        dial.OnEndDrag({start + glm::vec2(0, c.moves.back()), {0, 0}});
        EXPECT_FLOAT_EQ(dial.value, c.value);
    }
}

TEST(CustomZoomSlider, DragsOnTheDialTurnItsHandleAndEachDragStartsAfresh)
{
    auto game = boot();
    auto& dial = *game.find("Canvas/Dial")->get_component<CustomZoomSlider>();
    EXPECT_NEAR(handle_degrees(game), 0.0f, 1e-3f);

    ASSERT_TRUE(game.drag("Canvas/Dial", {400, 300}, {400, 440}, 4));
    game.step();
    EXPECT_FLOAT_EQ(dial.value, 2.0f);
    EXPECT_NEAR(handle_degrees(game), 30.0f, 1e-3f);
    EXPECT_TRUE(game.logged("Begin Drag"));
    EXPECT_TRUE(game.logged("140"));

    // The next drag measures from its own start, wherever the last one ended.
    ASSERT_TRUE(game.drag("Canvas/Dial", {400, 100}, {400, 380}, 4));
    game.step();
    EXPECT_FLOAT_EQ(dial.value, 6.0f);
    EXPECT_NEAR(handle_degrees(game), 90.0f, 1e-3f);
}

TEST(CustomZoomSlider, TheZoomKeysTurnItAStepAPressWithinZeroToSix)
{
    auto game = boot();
    auto* dial = game.find("Canvas/Dial")->get_component<CustomZoomSlider>();
    ASSERT_NE(dial, nullptr);
    // The wheel, as the player's default zoom keys: up eight notches, then down three.
    for (int i = 0; i < 8; ++i) {
        game.device().mouse_wheel(1);
        game.step();
    }
    EXPECT_EQ(dial->value, 6.0f);
    for (int i = 0; i < 3; ++i) {
        game.device().mouse_wheel(-1);
        game.step();
    }
    EXPECT_EQ(dial->value, 3.0f);
    game.step();
    EXPECT_FLOAT_EQ(handle_degrees(game), 45.0f);
}
