// Every kit and media component loads from content with its fields.
#include "engine/kit/character_damage.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/kit/outline.h"
#include "engine/kit/spline_mover.h"
#include "engine/kit/typewriter.h"
#include "engine/media/animation.h"
#include "engine/media/animator.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/media/renderer.h"
#include "engine/media/video.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Loads the "Rig" fixture scene once, then reads one or two fields from each component, found by
// object path. The expected numbers stand in the fixture's content, so a change there must be
// matched here.
TEST(KitContent, ASceneOfEveryComponentLoadsWithItsFields)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/kit"});
    game.load_scene("Rig");
    // Both error counts come before the fields, so a failed load shows up as itself and not just
    // as a wrong value further down.
    EXPECT_EQ(game.content()->error_count(), 0u);
    EXPECT_EQ(game.error_count(), 0u);

    auto* player = game.find("Player")->get_component<engine::FirstPersonPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->max_hit_points, 150.0f);
    // Compares addresses: the reference in content must resolve to the Transform of that very
    // child, not to an equal copy.
    EXPECT_EQ(player->view.get(), &game.find("Player/Eye")->transform());
    EXPECT_FLOAT_EQ(game.find("Player")->get_component<engine::AudioSource>()->clip->length, 0.4f);

    auto* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->field_of_view, 55.0f);
    EXPECT_NE(camera->game_object().get_component<engine::OutlineEffect>(), nullptr);

    auto* rack = game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>();
    EXPECT_EQ(rack->camera.get(), camera);
    engine::Gun* rifle = rack->gun(0);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->spare_ammo, 12);
    // 4294967291 is 4294967295 - 4: 32 bits set except bit 2. It is above the signed 32-bit
    // maximum, so it also shows that the mask survives loading as an unsigned number.
    EXPECT_EQ(rifle->hit_layers, 4294967291u);

    engine::GameObject* hawk = game.find("Hawk");
    auto* mover = hawk->get_component<engine::SplineMover>();
    EXPECT_EQ(mover->loop, engine::PathLoop::PingPong);
    EXPECT_EQ(mover->path->waypoint_count(), 2u);
    EXPECT_FLOAT_EQ(hawk->get_component<engine::Outline>()->width, 3.0f);
    auto* look = hawk->get_component<engine::Renderer>();
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(look->material);
    EXPECT_EQ(look->material->shader(), engine::Shader::find("Standard"));
    EXPECT_FLOAT_EQ(hawk->get_component<engine::CharacterDamage>()->hit_points, 30.0f);
    // No frame has run yet, so the clip and the animator's first state must already be in place
    // when the load returns.
    EXPECT_TRUE(hawk->get_component<engine::Animation>()->is_playing("Fly"));
    EXPECT_EQ(hawk->get_component<engine::Animator>()->current_state().name, "Idle");

    auto* video = game.find("Screen")->get_component<engine::VideoPlayer>();
    EXPECT_TRUE(video->is_playing());
    EXPECT_DOUBLE_EQ(video->length(), 3.5);
    EXPECT_FLOAT_EQ(game.find("Screen")->get_component<engine::Typewriter>()->characters_per_second, 12.0f);

    // Ten frames with the whole rig alive; afterwards the rack must hold gun 0, the rifle read
    // above.
    game.step(10);
    EXPECT_EQ(rack->selected_index(), 0);
}

} // namespace
