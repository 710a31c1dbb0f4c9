// The courses' scenery movers, each checked with its SniperMode twin: spinning in
// the object's own axes per frame or per second, the rising platform, the rotating
// menu gun's time reset, self-removing effects, the checkpoint arrow, the scenery
// set chosen by the stored mode, and detaching from the parent.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "player/scenery/rotateany_object.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const char* const twins[] = {"", "SniperMode."};

test::Harness boot(const std::string& scene = "Course", double frame_time = 1.0 / 60.0)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/scenery", .seed = 3, .frame_time = frame_time});
    game.load_scene(scene);
    return game;
}

// A new object at the origin carrying the component registered as `type`.
engine::GameObject& spawn(test::Harness& game, const std::string& type, const std::string& name)
{
    engine::GameObject& object = game.engine().create_object(name);
    const engine::TypeInfo* info = engine::TypeRegistry::instance().find(type);
    if (!info || !object.add_component(*info))
        ADD_FAILURE() << "no component type " << type;
    return object;
}

// How far apart two rotations are, in degrees.
float degrees_between(glm::quat a, glm::quat b)
{
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

} // namespace

TEST(SceneryRotators, TurnAboutTheirOwnAxesPerFrameOrPerSecond)
{
    struct Case {
        const char* type;
        glm::vec3 axis;          // in the object's own axes
        float degrees;           // per frame or per second
        bool per_frame;
    };
    const Case cases[] = {
        {"bladeobs", {0, 1, 0}, 1.0f, true},
        {"rotaregun", {0, -1, 0}, 20.0f, false},
        {"rotatethis", {0, 0, -1}, 35.0f, false},
        {"tyrerot", {1, 0, 0}, 100.0f, false},
        {"helicopter", {0, 0, 1}, 500.0f, false},
        {"RotateanyObject", {0, 0, 1}, 75.0f, false},
    };
    // Tilted to start with, so a turn about a world axis would show.
    const glm::quat start = engine::quat_from_euler_degrees({40.0f, 0.0f, 25.0f});
    for (const int fps : {30, 60})
        for (const char* twin : twins)
            for (const Case& c : cases) {
                const std::string type = std::string(twin) + c.type;
                SCOPED_TRACE(type + " at " + std::to_string(fps) + " fps");
                auto game = boot("Course", 1.0 / fps);
                engine::GameObject& object = spawn(game, type, "Spinner");
                if (auto* any = object.get_component<internal_scenery::ForwardSpin>())
                    any->speed = c.degrees;
                object.transform().set_local_rotation(start);
                game.step(fps / 2); // half a second
                const float expected = c.per_frame ? c.degrees * (fps / 2) : c.degrees * 0.5f;
                const glm::quat want = start * glm::angleAxis(glm::radians(expected), c.axis);
                EXPECT_LT(degrees_between(object.transform().local_rotation(), want), 0.05f);
                EXPECT_EQ(game.error_count(), 0u);
            }
}

TEST(SceneryRotators, TheMenuGunPutsGameTimeBackToNormalSpeed)
{
    for (const float scale : {0.0f, 0.2f}) {
        for (const char* twin : twins) {
            SCOPED_TRACE(std::string(twin) + "rotaregun from scale " + std::to_string(scale));
            auto game = boot();
            engine::Time::set_scale(scale);
            engine::GameObject& gun = spawn(game, std::string(twin) + "rotaregun", "Gun");
            game.step();
            EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
            // From the next frame on it turns at normal speed: 10 degrees in half a second.
            const glm::quat after_first = gun.transform().local_rotation();
            game.step(30);
            EXPECT_NEAR(degrees_between(gun.transform().local_rotation(), after_first), 10.0f, 0.05f);
        }
    }
}

TEST(Rightmove, RisesAtTwoMetresPerSecondWhateverElseActsOnIt)
{
    for (const char* twin : twins) {
        SCOPED_TRACE(std::string(twin) + "rightmove");
        auto game = boot();
        engine::GameObject& platform = spawn(game, std::string(twin) + "rightmove", "Platform");
        platform.add_component<engine::BoxCollider>();
        auto& body = platform.add_component<engine::RigidBody>(); // with gravity
        body.set_velocity({3.0f, -5.0f, 0.0f});
        game.step();
        const float y0 = platform.transform().position().y;
        game.step(60);
        EXPECT_NEAR(body.velocity().y, 2.0f, 1e-4f);
        EXPECT_NEAR(body.velocity().x, 0.0f, 1e-4f);
        // Gravity acts within each physics step, so the rise is a little short of 2 m.
        EXPECT_NEAR(platform.transform().position().y - y0, 2.0f, 0.25f);
        EXPECT_NEAR(platform.transform().position().x, 0.05f, 0.1f);
    }
}

TEST(Rightmove, WithoutABodyItIsReportedOnce)
{
    auto game = boot("Bare");
    game.step(5);
    EXPECT_TRUE(game.logged_error("Platform (rightmove): no RigidBody on this object to raise"));
    EXPECT_TRUE(game.logged_error("Sets (sceneenabler): no scenery set (scene1) to switch on"));
    EXPECT_EQ(game.error_count(), 2u);
}

TEST(Destroyprefab, RemovesItsObjectTwoSecondsAfterItsFirstFrame)
{
    for (const char* twin : twins) {
        SCOPED_TRACE(std::string(twin) + "destroyprefab");
        auto game = boot();
        game.step(30); // it starts half a second into the scene
        engine::Ref<engine::GameObject> effect = &spawn(game, std::string(twin) + "destroyprefab", "Sparks");
        engine::GameObject& child = game.engine().create_object("Spark", &effect->transform());
        engine::Ref<engine::GameObject> spark = &child;
        game.step(119); // 1.983 s after its first frame
        EXPECT_TRUE(effect);
        game.step(2);
        EXPECT_FALSE(effect);
        EXPECT_FALSE(spark);
    }
}

TEST(Lookcheckpoint, PointsAtTheCheckpointAndKeepsItsDirectionWithoutOne)
{
    auto game = boot();
    engine::GameObject* arrows[] = {game.find("Arrow"), game.find("SniperArrow")};
    game.step();
    for (auto* arrow : arrows)
        EXPECT_NEAR(glm::distance(arrow->transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f) << arrow->name();

    engine::GameObject* checkpoint = game.find("Checkpoint");
    checkpoint->transform().set_position({0.0f, 0.0f, -10.0f});
    game.step();
    for (auto* arrow : arrows)
        EXPECT_NEAR(glm::distance(arrow->transform().forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-4f) << arrow->name();

    // Passed: the checkpoint is switched off and the arrow stays as it was.
    checkpoint->set_active(false);
    game.step(3);
    for (auto* arrow : arrows)
        EXPECT_NEAR(glm::distance(arrow->transform().forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-4f) << arrow->name();
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(Sceneenabler, ModeOneShowsTheFirstSetAnythingElseTheSecond)
{
    struct Case {
        std::optional<int> mode; // stored "Mode"; nothing stored when empty
        bool first_set;
    };
    const Case cases[] = {{std::nullopt, false}, {1, true}, {2, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? "Mode " + std::to_string(*c.mode) : std::string("no Mode"));
        auto game = test::Harness::boot({.content = "tests/fixtures/scenery", .seed = 3});
        if (c.mode)
            engine::Prefs::set_int(PrefKeys::Mode, *c.mode);
        game.load_scene("Course");
        game.step();
        for (const std::string prefix : {"", "Sniper"}) {
            EXPECT_EQ(game.find(prefix + "FreeRide") != nullptr, c.first_set) << prefix;
            EXPECT_EQ(game.find(prefix + "Checkpoints") != nullptr, !c.first_set) << prefix;
        }
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(Unparent, DetachesOnItsFirstFrameKeepingTheWorldPose)
{
    auto game = boot();
    struct Before {
        engine::Transform* t;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    std::vector<Before> hooks;
    for (const char* name : {"Crane/Hook", "Crane/SniperHook"}) {
        engine::GameObject* hook = game.find(name);
        ASSERT_NE(hook, nullptr) << name;
        engine::Transform& t = hook->transform();
        hooks.push_back({&t, t.position(), t.rotation(), t.lossy_scale()});
    }
    game.step();
    for (const Before& b : hooks) {
        SCOPED_TRACE(b.t->game_object().name());
        EXPECT_EQ(b.t->parent(), nullptr);
        EXPECT_NEAR(glm::distance(b.t->position(), b.position), 0.0f, 1e-4f);
        EXPECT_LT(degrees_between(b.t->rotation(), b.rotation), 0.05f);
        EXPECT_NEAR(glm::distance(b.t->lossy_scale(), b.scale), 0.0f, 1e-4f);
    }
    // Moving the crane no longer moves what it let go of.
    game.find("Crane")->transform().set_position({50.0f, 0.0f, 0.0f});
    EXPECT_NEAR(glm::distance(hooks[0].t->position(), hooks[0].position), 0.0f, 1e-4f);
    EXPECT_EQ(game.error_count(), 0u);
}
