// The shipped desert map's ground: every level's animals stand on the dunes' ground
// where it is drawn (or fly above it), the charging lane is level, the scenery sits on
// it and the player walks on it.
#include "animals/custom_ai.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "mission/hunted_character.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Height of the desert's ground under world (x, z): the first thing a ray from high
// above meets must be the terrain.
float ground_under(const engine::TerrainCollider& terrain, float x, float z)
{
    engine::RaycastHit hit;
    if (!engine::Physics::raycast({x, 200.0f, z}, {0.0f, -1.0f, 0.0f}, 400.0f, hit))
        return -1000.0f;
    // Scenery and animals may stand in the way; the terrain's own surface is the ground.
    if (hit.collider != &terrain)
        return terrain.height_at(x, z).value_or(-1000.0f);
    return hit.point.y;
}

} // namespace

TEST(DesertGround, EveryLevelsAnimalsStandOnTheGroundAndThePlayerWalksOnIt)
{
    struct Case {
        GamePlayMode mode;
        int level;
    };
    const Case cases[] = {{GamePlayMode::Story, 1}, {GamePlayMode::Story, 2}, {GamePlayMode::Story, 3},
                          {GamePlayMode::Story, 4}, {GamePlayMode::Story, 5}, {GamePlayMode::Story, 6},
                          {GamePlayMode::ContractKilling, 1}, {GamePlayMode::Zombie, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " level " + std::to_string(c.level));
        auto game = test::Harness::boot({.content = "content", .seed = 9, .values = {{"device.memory_mb", "4096"}}});
        Constants::CurrentSelectedMode = c.mode;
        Constants::currentlevel = c.level;
        game.load_scene("Desert Hunting");
        game.step();
        auto* terrain = game.find("Ground")->get_component<engine::TerrainCollider>();
        ASSERT_NE(terrain, nullptr);
        ASSERT_FALSE(terrain->generator.empty()) << "the desert's ground is its dunes";
        ASSERT_TRUE(game.click("Canvas/Instructions/Play"));

        // Scenery switched on for the level sits on the ground, corners included.
        for (auto* box : engine::find_all<engine::BoxCollider>()) {
            engine::Transform& t = box->transform();
            if (!t.parent() || t.parent()->game_object().name() != "Environment")
                continue;
            const glm::vec3 centre = t.position() + box->center;
            const glm::vec3 half = box->size * 0.5f;
            for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(1, 1)})
                EXPECT_NEAR(terrain->height_at(centre.x + corner.x * half.x, centre.z + corner.y * half.z).value_or(-1000.0f),
                            centre.y - half.y, 0.05f)
                    << t.game_object().name();
        }

        int ground_animals = 0;
        for (int check = 0; check < 24; ++check) {
            game.run_for(0.5);
            for (auto* animal : engine::find_all<HuntedCharacter>()) {
                if (animal->is_dead())
                    continue;
                engine::GameObject& o = animal->game_object();
                const glm::vec3 p = o.transform().position();
                const float ground = ground_under(*terrain, p.x, p.z);
                if (auto* agent = o.get_component<engine::NavAgent>()) {
                    EXPECT_TRUE(agent->is_on_nav_mesh()) << o.name();
                    EXPECT_NEAR(p.y - agent->base_offset, ground, 0.05f) << o.name() << " at " << p.x << ", " << p.z;
                    ++ground_animals;
                } else if (o.get_component<CustomAI>()) {
                    EXPECT_NEAR(ground, 0.0f, 0.05f) << o.name() << " charges over level ground at " << p.x << ", " << p.z;
                } else {
                    EXPECT_GT(p.y - ground, 1.0f) << o.name() << " flies above the ground";
                }
            }
        }
        EXPECT_GT(ground_animals, 0);

        // The player walks out of the flat pan and over the dunes with its feet on them.
        engine::GameObject& player = *game.find("Player");
        EXPECT_NEAR(player.transform().position().y, ground_under(*terrain, 0.0f, 0.0f), 0.02f);
        player.transform().set_position({-60.0f, terrain->height_at(-60.0f, -40.0f).value_or(0.0f) + 0.3f, -40.0f});
        game.hold_key(engine::Key::W);
        float highest = 0.0f;
        for (int step = 0; step < 8; ++step) {
            game.run_for(0.5);
            const glm::vec3 p = player.transform().position();
            EXPECT_NEAR(p.y, terrain->height_at(p.x, p.z).value_or(-1000.0f), 0.05f) << p.x << ", " << p.z;
            highest = std::max(highest, p.y);
        }
        game.release_key(engine::Key::W);
        if (c.mode != GamePlayMode::Zombie) { // the horde may have bitten the player to death by now
            EXPECT_GT(highest, 0.3f) << "walked over dunes, not a flat";
        }
        for (const auto& e : game.log().entries())
            if (e.level == engine::LogLevel::Error)
                ADD_FAILURE() << e.line;
    }
}
