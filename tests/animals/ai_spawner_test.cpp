// The one-shot spawner: one copy of its template 3 s after its first frame, and
// none when its object goes away first.
#include "animals/ai_spawner.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

// Looks at root objects only and matches the exact name, so a bird under a parent would not be
// counted.
size_t birds(test::Harness& game)
{
    size_t n = 0;
    for (engine::GameObject* root : game.engine().root_objects())
        if (root->name() == "Bird")
            ++n;
    return n;
}

} // namespace

TEST(AISpawner, CreatesOneCopyThreeSecondsAfterItsFirstFrame)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/animals", .seed = 3});
    game.load_scene("Route");
    // This step gives the spawner its first frame, where the delay starts. The two runs after it
    // end at 2.9 s and 3.1 s, on either side of the 3 s mark.
    game.step();
    EXPECT_EQ(AISpawner::Instance.get(), game.find("Spawner")->get_component<AISpawner>());
    game.run_for(2.9);
    EXPECT_EQ(birds(game), 0u);
    game.run_for(0.2);
    ASSERT_EQ(birds(game), 1u);
    engine::GameObject* bird = game.find("Bird");
    EXPECT_TRUE(bird->active_in_hierarchy());
    EXPECT_LT(glm::distance(bird->transform().position(), glm::vec3(0, 8, 30)), 1e-4f);
    // Ten more seconds would expose a spawner that repeats every 3 s.
    game.run_for(10.0);
    EXPECT_EQ(birds(game), 1u);
}

TEST(AISpawner, NothingIsCreatedWhenTheSpawnerGoesFirst)
{
    // Each pass boots a new game. The spawner goes at 2 s, inside its delay, and the count is
    // taken at 7 s, well after the copy would have been due.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        auto game = test::Harness::boot({.content = "tests/fixtures/animals", .seed = 3});
        game.load_scene("Route");
        game.run_for(2.0);
        engine::GameObject* spawner = game.find("Spawner");
        if (destroy)
            engine::destroy(*spawner);
        else
            spawner->set_active(false);
        game.run_for(5.0);
        EXPECT_EQ(birds(game), 0u);
    }
}
