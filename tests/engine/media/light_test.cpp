// The scene's sun and environment, as content sets them.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/environment.h"
#include "engine/media/light.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Environment;
using engine::Light;

// Boots with the media fixtures, where the scenes Lit and BadSky are found.
class LightTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/media"});
};

TEST_F(LightTest, SunIsTheNewestEnabledLightOnAnActiveObject)
{
    EXPECT_EQ(Light::sun(), nullptr);
    game.load_scene("Lit");
    engine::GameObject* sun = game.find("Sun");
    engine::GameObject* moon = game.find("Moon");
    ASSERT_TRUE(sun && moon);
    Light* light = Light::sun();
    // The moon's light is on as well, as the switch below shows, so this checks the choice between
    // two candidates.
    ASSERT_EQ(light, sun->get_component<Light>());
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_FALSE(light->shadows);
    EXPECT_EQ(light->color, (engine::Color{1.0f, 0.9f, 0.8f, 1.0f}));
    // The light travels along its object's forward.
    const glm::vec3 d = light->direction();
    // Compared through the dot product: two unit vectors have a product of 1 only if they point
    // the same way.
    const glm::vec3 f = sun->transform().forward();
    EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(d, glm::normalize(f)), 1.0f, 1e-5f);
    // A pitch of 50 degrees gives y = -sin(50) = about -0.77, so the limit of -0.5 leaves room
    // while still ruling out a level or rising light.
    EXPECT_LT(d.y, -0.5f); // pitched down 50 degrees

    // Night: the main light's object switched off leaves the next one.
    sun->set_active(false);
    EXPECT_EQ(Light::sun(), moon->get_component<Light>());
    // Switching off the component takes a light out just as switching off its object does.
    moon->get_component<Light>()->set_enabled(false);
    EXPECT_EQ(Light::sun(), nullptr);
    sun->set_active(true);
    EXPECT_EQ(Light::sun(), light);

    // A level switched on later brings its own sun and sky, which win while it is on.
    engine::GameObject* level = nullptr;
    // The level is still switched off here, so it is picked by name from the root objects. Its
    // children are looked up with find() only after it is on.
    for (engine::GameObject* root : game.engine().root_objects())
        if (root->name() == "Level")
            level = root;
    ASSERT_NE(level, nullptr);
    // Remembered so that the end of the test can show the same environment coming back once the
    // level is off.
    Environment* world = Environment::current();
    level->set_active(true);
    EXPECT_EQ(Light::sun(), game.find("LevelSun")->get_component<Light>());
    EXPECT_EQ(Environment::current(), game.find("LevelSky")->get_component<Environment>());
    level->set_active(false);
    EXPECT_EQ(Light::sun(), light);
    EXPECT_EQ(Environment::current(), world);
}

TEST_F(LightTest, EnvironmentReadsItsFieldsAndFillsGroundColours)
{
    game.load_scene("Lit");
    Environment* env = Environment::current();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->ground_detail, engine::GroundDetail::Sand);
    EXPECT_FLOAT_EQ(env->fog_density, 0.01f);
    EXPECT_EQ(env->sky_top, (engine::Color{0.2f, 0.4f, 0.9f, 1.0f}));
    // Index 1 is the second ground colour, the one that falls back to the first when the list is
    // shortened below.
    EXPECT_EQ(env->ground_color(1), (engine::Color{0.7f, 0.55f, 0.35f, 1.0f}));

    // One colour serves for both; none gives a default pair.
    env->ground_colors.resize(1);
    EXPECT_EQ(env->ground_color(1), env->ground_color(0));
    env->ground_colors.clear();
    // The defaults must be two different colours.
    EXPECT_NE(env->ground_color(0), env->ground_color(1));

    env->game_object().set_active(false);
    EXPECT_EQ(Environment::current(), nullptr);
}

TEST_F(LightTest, UnknownGroundDetailIsAContentError)
{
    // Announced before the load that logs it. The bad word costs only its own field: the component
    // still exists and its ground detail is Grass.
    game.expect_error("lava");
    game.load_scene("BadSky");
    Environment* env = Environment::current();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->ground_detail, engine::GroundDetail::Grass);
}

} // namespace
