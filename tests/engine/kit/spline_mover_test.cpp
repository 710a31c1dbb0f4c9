// The spline mover along waypoint routes, its loop modes and its call-backs by name.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/kit/spline_mover.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::PathContainer;
using engine::PathLoop;
using engine::SplineMover;

// Counts the mover's call-backs, as the animal controller receives them.
class Flyer final : public engine::Behaviour {
public:
    int starts = 0;
    int stops = 0;
    void startFromPoint() { ++starts; }
    void stopOnPoint() { ++stops; }
};
ENGINE_REGISTER(Flyer, "Test.Flyer")
{
    r.method("startFromPoint", &Flyer::startFromPoint);
    r.method("stopOnPoint", &Flyer::stopOnPoint);
}

class SplineTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.1});
    PathContainer* route = nullptr;
    engine::GameObject& bird = game.engine().create_object("Bird");
    Flyer& flyer = bird.add_component<Flyer>();
    SplineMover& mover = bird.add_component<SplineMover>();

    void SetUp() override
    {
        // A straight route of 20 m along +X (waypoints on a line keep the curve
        // straight, so distances are exact).
        auto& r = game.engine().create_object("Route");
        route = &r.add_component<PathContainer>();
        for (float x : {0.0f, 10.0f, 20.0f}) {
            auto& w = game.engine().create_object("P", &r.transform());
            w.transform().set_position({x, 5.0f, 0.0f});
        }
        mover.path = route;
        mover.speed = 10.0f;
    }
};

TEST_F(SplineTest, FollowsTheRouteAtItsSpeedByGameTime)
{
    ASSERT_TRUE(mover.start());
    EXPECT_EQ(flyer.starts, 1);
    EXPECT_EQ(bird.transform().position(), glm::vec3(0.0f, 5.0f, 0.0f)) << "jumps to the first point";
    game.step(5);
    EXPECT_NEAR(bird.transform().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(bird.transform().forward().x, 1.0f, 1e-3f) << "faces along the route";
    game.engine().time().set_scale(0.0f);
    game.step(5);
    EXPECT_NEAR(bird.transform().position().x, 5.0f, 1e-3f);
    game.engine().time().set_scale(1.0f);
    mover.stop();
    game.step(5);
    EXPECT_NEAR(bird.transform().position().x, 5.0f, 1e-3f);
    EXPECT_FALSE(mover.is_moving());
}

TEST_F(SplineTest, MoveToPathFirstTravelsFromWhereItIs)
{
    bird.transform().set_position({-10.0f, 5.0f, 0.0f});
    mover.move_to_path = true;
    mover.start();
    EXPECT_NEAR(mover.curve_length(), 30.0f, 1e-3f);
    game.step(5);
    EXPECT_NEAR(bird.transform().position().x, -5.0f, 1e-3f);
}

TEST_F(SplineTest, RouteStartedByTheOwnerEndsWithStopOnPointAndNoRoute)
{
    mover.started_by_owner = true;
    mover.start();
    game.step(25);
    EXPECT_EQ(flyer.stops, 1);
    EXPECT_FALSE(mover.path);
    EXPECT_FALSE(mover.is_moving());
    EXPECT_NEAR(bird.transform().position().x, 20.0f, 1e-3f);
    game.run_for(5.0);
    EXPECT_NE(game.engine().find("Bird"), nullptr) << "not destroyed";
    // The same route again, as a later reaction does.
    mover.path = route;
    mover.start();
    EXPECT_EQ(flyer.starts, 2);
}

TEST_F(SplineTest, RouteNotStartedByTheOwnerDestroysTheObjectTwoSecondsAfterItsEnd)
{
    mover.start();
    game.step(20); // reaches the end in this frame: game time 2.0
    EXPECT_FALSE(mover.is_moving());
    EXPECT_EQ(flyer.stops, 0);
    game.run_for(1.9);
    EXPECT_NE(game.engine().find("Bird"), nullptr);
    game.run_for(0.2);
    EXPECT_EQ(game.engine().find("Bird"), nullptr);
}

TEST_F(SplineTest, LoopAndPingPongKeepGoing)
{
    mover.loop = PathLoop::PingPong;
    mover.start();
    game.step(25); // 25 m: to the end and 5 m back
    EXPECT_TRUE(mover.is_moving());
    EXPECT_NEAR(bird.transform().position().x, 15.0f, 1e-3f);
    EXPECT_NEAR(bird.transform().forward().x, -1.0f, 1e-3f);

    mover.loop = PathLoop::Loop;
    mover.start();
    game.step(30); // the route and 10 m of the closing segment back to the start
    EXPECT_TRUE(mover.is_moving());
    EXPECT_NEAR(bird.transform().position().x, 10.0f, 1e-2f);
    EXPECT_EQ(flyer.stops, 0);
}

TEST_F(SplineTest, StartOnItsOwnAtTheFirstFrameAndRefusesAnEmptyRoute)
{
    auto& other = game.engine().create_object("Crow", nullptr, engine::Activation::Deferred);
    auto& f = other.add_component<Flyer>();
    auto& m = other.add_component<SplineMover>();
    m.path = route;
    m.start_on_first_frame = true;
    game.engine().activate_deferred(other);
    game.step();
    EXPECT_EQ(f.starts, 1);

    auto& empty = game.engine().create_object("Empty").add_component<PathContainer>();
    mover.path = &empty;
    EXPECT_FALSE(mover.start());
    mover.path = nullptr;
    EXPECT_FALSE(mover.start());
    EXPECT_EQ(flyer.starts, 0);
    EXPECT_TRUE(game.logged("has no waypoints"));
    EXPECT_TRUE(game.logged("start without a route"));
}

TEST_F(SplineTest, ARouteCarriedByTheMoverLoopsWhereItStartedInEveryMode)
{
    // The route is a child of the bird (as a flying animal carries its own): moving
    // the bird moves the waypoints, yet every round follows the start's positions.
    for (PathLoop mode : {PathLoop::Loop, PathLoop::PingPong}) {
        auto& carrier = game.engine().create_object("Duck");
        auto& m = carrier.add_component<SplineMover>();
        auto& circuit = game.engine().create_object("Circuit", &carrier.transform());
        m.path = &circuit.add_component<PathContainer>();
        for (float x : {0.0f, 10.0f, 20.0f}) {
            auto& w = game.engine().create_object("P", &circuit.transform());
            w.transform().set_local_position({x, 5.0f, 0.0f});
        }
        m.speed = 10.0f;
        m.loop = mode;
        ASSERT_TRUE(m.start());
        float furthest = 0.0f;
        for (int i = 0; i < 200; ++i) { // 200 m: several rounds
            game.step();
            furthest = std::max(furthest, std::abs(carrier.transform().position().x));
            EXPECT_NEAR(carrier.transform().position().y, 5.0f, 1e-3f);
        }
        EXPECT_TRUE(m.is_moving());
        EXPECT_LE(furthest, 20.0f + 1e-3f) << "the route did not drift with the bird";
    }
}

} // namespace
