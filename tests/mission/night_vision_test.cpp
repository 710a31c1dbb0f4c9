// The goggles effect: its material from the night-vision shader, the flicker value
// set after every render, and the image passing unchanged while it is off.
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "mission/night_vision.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NightVision, DrawsThroughItsMaterialOnlyWhileEnabled)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3});
    game.load_scene("Night Forest");
    game.step();
    NightVision& goggles = *game.find("Main Camera")->get_component<NightVision>();
    NightVision& scope = *game.find("Scope Camera")->get_component<NightVision>();
    uint64_t blits = engine::Graphics::blit_count();
    game.step(5);
    EXPECT_EQ(engine::Graphics::blit_count(), blits); // both off: nothing drawn through them

    goggles.set_enabled(true);
    game.step();
    ASSERT_NE(goggles.mat, nullptr); // made on its first frame
    EXPECT_EQ(goggles.mat->shader_name, "Image Effects/Night Vision");
    EXPECT_EQ(goggles.mat->get_vector("lum"), glm::vec4(0.8f));
    EXPECT_FLOAT_EQ(goggles.mat->get_float("noiseFactor"), 0.01f);
    game.run_for(0.5);
    float expected = std::sin(static_cast<float>(engine::Time::now()) * engine::Time::delta());
    EXPECT_NEAR(goggles.mat->get_float("time", 99.0f), expected, 1e-5f);
    EXPECT_EQ(engine::Graphics::last_blit_material(), goggles.mat);

    goggles.set_enabled(false);
    float last = goggles.mat->get_float("time");
    blits = engine::Graphics::blit_count();
    game.run_for(0.5);
    EXPECT_EQ(goggles.mat->get_float("time"), last);
    EXPECT_EQ(engine::Graphics::blit_count(), blits);

    // The second camera's effect keeps the default noise.
    scope.set_enabled(true);
    game.step();
    ASSERT_NE(scope.mat, nullptr);
    EXPECT_FLOAT_EQ(scope.mat->get_float("noiseFactor"), 0.005f);
}

TEST(NightVision, WithoutItsShaderTheImagePassesUnchanged)
{
    auto game = test::Harness::boot();
    auto& camera = game.engine().create_object("Camera");
    camera.add_component<engine::Camera>();
    auto& goggles = camera.add_component<NightVision>();
    game.step(2);
    EXPECT_TRUE(game.logged_error("Image Effects/Night Vision"));
    EXPECT_EQ(goggles.mat, nullptr);
    EXPECT_EQ(engine::Graphics::last_blit_material(), nullptr);
}
