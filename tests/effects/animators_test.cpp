// The small interface and scenery animators: fills, the scrolling text, the movers
// and rotators, the fly-out and the billboard's camera.
#include "effects/camera_bill_board.h"
#include "effects/filling.h"
#include "effects/so_mobile_fx_fly_out_gui.h"
#include "effects/so_mobile_fx_move_by.h"
#include "effects/so_mobile_fx_rotate.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/animation.h"
#include "engine/media/camera.h"
#include "engine/ui/image.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

namespace {

test::Harness boot_effects()
{
    auto game = test::Harness::boot({.content = "tests/fixtures/effects"});
    game.load_scene("Effects");
    return game;
}

void expect_near(glm::vec3 got, glm::vec3 want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(Animators, FillsStayWithinRange)
{
    auto game = boot_effects();
    auto* dots = game.find("Canvas/Dots")->get_component<engine::Image>();
    auto* cooldown = game.find("Canvas/Cooldown")->get_component<engine::Image>();
    auto* filling = game.find("Canvas/Cooldown")->get_component<Filling>();

    // DotFill: 0.008 a frame whatever the frame time, capped at full.
    game.step(10);
    EXPECT_NEAR(dots->fill_amount(), 0.08f, 1e-5f);
    dots->set_fill_amount(0.996f);
    game.step();
    EXPECT_FLOAT_EQ(dots->fill_amount(), 1.0f);

    // Filling: nothing while not cooling down, then full in waitTime (2 s).
    game.run_for(1.0);
    EXPECT_FLOAT_EQ(cooldown->fill_amount(), 0.0f);
    filling->coolingDown = true;
    game.run_for(1.0);
    EXPECT_NEAR(cooldown->fill_amount(), 0.5f, 0.02f);
    game.run_for(1.5);
    EXPECT_FLOAT_EQ(cooldown->fill_amount(), 1.0f);

    // A wait of nothing is full at once, even in a frame of zero game time.
    cooldown->set_fill_amount(0.3f);
    filling->waitTime = 0.0f;
    engine::Time::set_scale(0.0f);
    game.step();
    EXPECT_FLOAT_EQ(cooldown->fill_amount(), 1.0f);
}

TEST(Animators, MoversAndRotators)
{
    auto game = boot_effects();
    auto& credits = game.find("Credits")->transform();
    auto& ground = game.find("Ground")->transform();
    auto& mover = game.find("Mover")->transform();
    auto& spinner = game.find("Spinner")->transform();
    EXPECT_EQ(game.find("Mover")->get_component<SOmobileFX_MoveBy>()->singleTransform(), &mover);
    EXPECT_EQ(game.find("Mover")->get_component<SOmobileFX_MoveBy>()->singleRenderer(), nullptr);

    game.step(30);
    // One unit a frame along world -x.
    expect_near(credits.position(), {10.0f - 30.0f, 2.0f, 3.0f});

    game.run_for(1.5); // 2 s of game time in all
    // 5 degrees a second about world up.
    expect_near(ground.forward(), glm::vec3(std::sin(glm::radians(10.0f)), 0.0f, std::cos(glm::radians(10.0f))));
    // 2 units a second along its own forward, which faces world +x.
    expect_near(mover.position(), {4.0f, 0.0f, 0.0f}, 0.01f);
    // 30 degrees a second about its own x axis (world -z): forward stays +x... and
    // up tips towards it: the own axes, not the world's.
    expect_near(spinner.right(), {0.0f, 0.0f, -1.0f});
    const float tilt = glm::degrees(std::acos(glm::clamp(spinner.up().y, -1.0f, 1.0f)));
    EXPECT_NEAR(tilt, 60.0f, 0.5f);
}

TEST(Animators, FlyOutPlaysTheBannerAndGoes)
{
    auto game = boot_effects();
    game.step();
    auto* banner = game.find("Canvas/Banner")->get_component<engine::Animation>();
    auto* flyout = game.find("Canvas/FlyOut")->get_component<SOMobileFXFlyOutGUI>();
    EXPECT_FALSE(banner->is_playing());
    flyout->FlyOutEnded();
    EXPECT_TRUE(banner->is_playing("FlyAway"));
    game.run_for(1.9);
    EXPECT_NE(game.find("Canvas/FlyOut"), nullptr);
    game.run_for(0.2);
    EXPECT_EQ(game.find("Canvas/FlyOut"), nullptr);
    EXPECT_NE(game.find("Canvas/Banner"), nullptr);

    // Without an animated object: logged, and the fly-out still goes.
    game.find("Canvas/BadFlyOut")->get_component<SOMobileFXFlyOutGUI>()->FlyOutEnded();
    EXPECT_TRUE(game.logged_error("animatedObject is not set"));
    game.run_for(2.1);
    EXPECT_EQ(game.find("Canvas/BadFlyOut"), nullptr);
}

TEST(Animators, BillboardFindsTheMainCameraWhenItAppears)
{
    auto game = boot_effects();
    game.step();
    auto* sign = game.find("Sign")->get_component<CameraBillBoard>();
    expect_near(sign->localStartPosition, {1.0f, 2.0f, 3.0f});
    EXPECT_FALSE(sign->BillboardY);
    EXPECT_TRUE(sign->BillboardX);
    EXPECT_FLOAT_EQ(sign->OffsetToCamera, 0.5f);
    EXPECT_FALSE(sign->cam);

    engine::GameObject& camera = engine::Engine::current().create_object("Main Camera");
    camera.set_tag("MainCamera");
    auto& cam = camera.add_component<engine::Camera>();
    game.step();
    EXPECT_EQ(sign->cam.get(), &cam);
    // The sign itself does not move.
    expect_near(game.find("Sign")->transform().position(), {1.0f, 2.0f, 3.0f});
}

} // namespace
