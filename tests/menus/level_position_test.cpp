// A mission scene's start point and catalogue loader.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "menus/free_hunting.h"
#include "menus/level_position.h"
#include "state/level_manager.h"
#include "tests/support/harness.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

// Runs the components that prepare a mission scene and checks their effect after one step. One
// places and activates the player at a start point, or reports an error if it has none; the other
// loads the level catalogue. Both do their work in the first frame and not while the scene loads,
// so a test can still change things between load_scene and step.
TEST(LevelPosition, PutsThePlayerAtTheFirstStartPointAndActivatesIt)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/level_selection", .seed = 3});
    game.load_scene("Desert Hunting");
    game.step();
    engine::GameObject* player = game.find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->active_self());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(player->transform().position(), glm::vec3(10, 0, -4), 1e-4f)));
    EXPECT_NEAR(player->transform().euler_angles().y, 90.0f, 1e-3f);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(LevelPosition, WithoutAStartPointThePlayerStaysWhereItIs)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/level_selection", .seed = 3});
    game.load_scene("Desert Hunting");
    engine::GameObject& player = game.engine().create_object("Rig");
    player.transform().set_position({1, 2, 3});
    // Switched off beforehand, so that staying inactive shows the placer did not touch the player.
    player.set_active(false);
    auto& placer = game.engine().create_object("Placer").add_component<LevelPosition>();
    // Only the player is assigned; the new component gets no start point, which is the case under
    // test.
    placer.Player = &player.transform();
    game.step();
    EXPECT_TRUE(game.logged_error("no start point"));
    EXPECT_FALSE(player.active_self());
    EXPECT_EQ(player.transform().position(), glm::vec3(1, 2, 3));
}

TEST(FreeHunting, LoadsTheCatalogueOnItsFirstFrame)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/level_selection", .seed = 3});
    game.load_scene("Desert Hunting");
    FreeHunting& loader = *engine::find_first<FreeHunting>();
    // Still empty right after the load, which proves that the step below is what fills it.
    EXPECT_FALSE(loader.LevelData);
    game.step();
    ASSERT_TRUE(loader.LevelData);
    EXPECT_EQ(loader.LevelData->Levels.size(), 5u);
}
