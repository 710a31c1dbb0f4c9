// The shipped maps' ground (the desert's dunes, the industry yard and the hills round
// it): every level's animals stand on the ground where it is drawn (or fly above it),
// the charging lanes are level, the scenery sits on it and the player walks on it.
#include "animals/custom_ai.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/environment.h"
#include "engine/media/light.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "mission/hunted_character.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Height of the map's ground under world (x, z): the first thing a ray from high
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

TEST(ShippedGround, EveryLevelsAnimalsStandOnTheGroundAndThePlayerWalksOnIt)
{
    struct Case {
        const char* scene;
        GamePlayMode mode;
        int level;
    };
    constexpr const char* desert = "Desert Hunting";
    constexpr const char* industry = "Free Hunting";
    const Case cases[] = {
        {desert, GamePlayMode::Story, 1},      {desert, GamePlayMode::Story, 2},   {desert, GamePlayMode::Story, 3},
        {desert, GamePlayMode::Story, 4},      {desert, GamePlayMode::Story, 5},   {desert, GamePlayMode::Story, 6},
        {desert, GamePlayMode::ContractKilling, 1}, {desert, GamePlayMode::Zombie, 1},
        {industry, GamePlayMode::Story, 1},    {industry, GamePlayMode::Story, 3}, {industry, GamePlayMode::Story, 4},
        {industry, GamePlayMode::Story, 5},    {industry, GamePlayMode::Story, 6}, {industry, GamePlayMode::FreeHunting, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " mode " + std::to_string(static_cast<int>(c.mode)) + " level " +
                     std::to_string(c.level));
        auto game = test::Harness::boot({.content = "content", .seed = 9, .values = {{"device.memory_mb", "4096"}}});
        Constants::CurrentSelectedMode = c.mode;
        Constants::currentlevel = c.level;
        game.load_scene(c.scene);
        game.step();
        const bool in_desert = std::string(c.scene) == desert;
        auto* terrain = game.find(in_desert ? "Ground" : "Yard/Ground")->get_component<engine::TerrainCollider>();
        ASSERT_NE(terrain, nullptr);
        ASSERT_FALSE(terrain->generator.empty()) << "the map's ground comes from its recipe";
        ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
        game.step();

        // The map's look: its sky and ground, and its sun.
        ASSERT_NE(engine::Environment::current(), nullptr);
        EXPECT_EQ(engine::Environment::current()->ground_detail,
                  in_desert ? engine::GroundDetail::Sand : engine::GroundDetail::Concrete);
        if (engine::GameObject* sun = game.find("Sun"); sun && sun->active_in_hierarchy()) {
            ASSERT_NE(engine::Light::sun(), nullptr);
            EXPECT_EQ(&engine::Light::sun()->game_object(), sun);
            EXPECT_LT(engine::Light::sun()->direction().y, -0.5f) << "the sun shines down from high up";
        } else {
            EXPECT_EQ(engine::Light::sun(), nullptr) << "the night has no sun";
        }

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
        if (!in_desert && c.level == 5) { // the snow field brings its own cold sky and low sun
            ASSERT_NE(engine::Environment::current(), nullptr);
            EXPECT_EQ(engine::Environment::current()->ground_detail, engine::GroundDetail::Snow);
            ASSERT_NE(engine::Light::sun(), nullptr);
            EXPECT_EQ(engine::Light::sun()->game_object().name(), "Snow Sun");
        }

        // The player walks out of the flat pan (or, in the industry map, outside the
        // yard's wall) and over the rolling ground with its feet on it.
        engine::GameObject& player = *game.find("Player");
        const glm::vec3 start = player.transform().position();
        EXPECT_NEAR(start.y, ground_under(*terrain, start.x, start.z), 0.02f);
        const glm::vec2 away = in_desert ? glm::vec2(-60.0f, -40.0f) : glm::vec2(-110.0f, 0.0f);
        player.transform().set_position({away.x, terrain->height_at(away.x, away.y).value_or(0.0f) + 0.3f, away.y});
        game.hold_key(engine::Key::W);
        float highest = 0.0f; // the height furthest from 0

        for (int step = 0; step < 8; ++step) {
            game.run_for(0.5);
            const glm::vec3 p = player.transform().position();
            EXPECT_NEAR(p.y, terrain->height_at(p.x, p.z).value_or(-1000.0f), 0.05f) << p.x << ", " << p.z;
            if (std::fabs(p.y) > std::fabs(highest))
                highest = p.y;
        }
        game.release_key(engine::Key::W);
        if (c.mode != GamePlayMode::Zombie) { // the horde may have bitten the player to death by now
            EXPECT_GT(std::fabs(highest), 0.3f) << "walked over rolling ground, not a flat";
        }
        for (const auto& e : game.log().entries())
            if (e.level == engine::LogLevel::Error)
                ADD_FAILURE() << e.line;
    }
}
