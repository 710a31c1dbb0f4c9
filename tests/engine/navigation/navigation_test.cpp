#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/media/camera.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

// A flat 40 x 40 m ground, built by hand, and agents on it.
struct Field {
    test::Harness game = test::Harness::boot();
    NavigationService& nav() { return *NavigationService::current(); }

    Field()
    {
        GameObject& land = game.engine().create_object("Land");
        land.transform().set_position({-20.0f, 0.0f, -20.0f});
        auto& terrain = land.add_component<TerrainCollider>();
        terrain.columns = 41;
        terrain.rows = 41;
        EXPECT_TRUE(nav().build());
    }

    NavAgent& agent(const char* name, glm::vec3 position, float speed = 3.5f)
    {
        GameObject& o = game.engine().create_object(name);
        o.transform().set_position(position);
        auto& a = o.add_component<NavAgent>();
        a.speed = speed;
        a.acceleration = 1000.0f; // full speed at once, so distances are exact
        return a;
    }

    // Sends `a` to `to`, lets the walk get under way, then counts the frames of the
    // next 40 on which the agent is moved.
    int moving_frames(NavAgent& a, glm::vec3 to)
    {
        game.step();
        EXPECT_TRUE(a.set_destination(to));
        for (int f = 0; f < 10; ++f) // the path found, the walk under way
            game.step();
        int moving = 0;
        for (int f = 0; f < 40; ++f) {
            const glm::vec3 before = a.transform().position();
            game.step();
            moving += a.transform().position() != before ? 1 : 0;
        }
        return moving;
    }
};

// Walks a list of points the way the animals' patrols do: the next point once the
// agent stands on the mesh, has no path being computed and is within 0.5 m.
class Walker final : public Behaviour {
public:
    std::vector<glm::vec3> points;
    std::vector<int> reached;
    int next = 0;

    void on_frame() override
    {
        auto* agent = get_component<NavAgent>();
        if (!agent->is_on_nav_mesh() || agent->path_pending() || agent->remaining_distance() >= 0.5f)
            return;
        if (agent->has_destination())
            reached.push_back((next + static_cast<int>(points.size()) - 1) % static_cast<int>(points.size()));
        agent->set_destination(points[static_cast<size_t>(next)]);
        next = (next + 1) % static_cast<int>(points.size());
    }
};

} // namespace

ENGINE_REGISTER(Walker, "Test.Walker") { }

TEST(Navigation, SceneLoadBuildsTheMeshFromTerrainAndWalkableColliders)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/navigation"});
    game.load_scene("Field");
    ASSERT_EQ(game.error_count(), 0u);
    auto& nav = *NavigationService::current();
    ASSERT_TRUE(nav.has_mesh());

    auto* deer = game.find("Deer")->get_component<NavAgent>();
    EXPECT_TRUE(deer->is_on_nav_mesh());
    EXPECT_FALSE(deer->has_destination());
    EXPECT_EQ(deer->remaining_distance(), 0.0f); // no destination: arrived
    EXPECT_FALSE(deer->path_pending());

    struct Case {
        const char* what;
        glm::vec3 point;
        bool on_mesh;
        float height;
    };
    const Case cases[] = {
        {"open field", {0, 0, 0}, true, 0.0f},
        {"top of the bump", {10, 1, 10}, true, 1.0f},
        {"walkable deck", {40, 3.5f, 0}, true, 3.5f},
        {"bridge of a level still switched off", {60, 2.5f, 0}, true, 2.5f},
        {"crate that is not walkable", {80, 0.5f, 0}, false, 0},
        {"far outside", {300, 0, 300}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glm::vec3 found;
        ASSERT_EQ(nav.sample_position(c.point, 1.0f, found), c.on_mesh);
        if (c.on_mesh) {
            EXPECT_NEAR(found.y, c.height, 0.4f); // the mesh sits up to a few voxels high
        }
    }

    // The level is switched on after the load: its animal stands on its bridge.
    GameObject* level = nullptr;
    for (GameObject* root : game.engine().root_objects())
        if (root->name() == "Level2")
            level = root;
    ASSERT_NE(level, nullptr);
    level->set_active(true);
    auto* stag = game.find("Level2/Stag")->get_component<NavAgent>();
    EXPECT_TRUE(stag->is_on_nav_mesh());
    EXPECT_TRUE(stag->set_destination({62.0f, 2.5f, 2.0f}));
}

TEST(Navigation, AgentWalksToItsDestinationAtItsSpeedAndArrives)
{
    Field f;
    NavAgent& deer = f.agent("Deer", {-10.0f, 0.0f, 0.0f}, 2.0f);
    ASSERT_TRUE(deer.is_on_nav_mesh());
    ASSERT_TRUE(deer.set_destination({10.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(deer.path_pending());
    EXPECT_NEAR(deer.remaining_distance(), 20.0f, 0.1f);

    f.game.run_for(1.0);
    EXPECT_FALSE(deer.path_pending());
    const glm::vec3 p = deer.transform().position();
    EXPECT_NEAR(p.x, -8.0f, 0.15f);
    EXPECT_NEAR(p.z, 0.0f, 0.05f);
    EXPECT_NEAR(deer.remaining_distance(), 18.0f, 0.15f);
    EXPECT_GT(deer.transform().forward().x, 0.9f); // faces where it walks

    f.game.run_for(12.0);
    EXPECT_LT(deer.remaining_distance(), 0.05f);
    EXPECT_NEAR(deer.transform().position().x, 10.0f, 0.05f);
    EXPECT_LT(glm::length(deer.velocity()), 0.1f);
}

TEST(Navigation, AgentsFreezeWhileTimeIsStopped)
{
    Field f;
    NavAgent& deer = f.agent("Deer", {0.0f, 0.0f, 0.0f});
    deer.set_destination({0.0f, 0.0f, 15.0f});
    f.game.run_for(1.0);
    const glm::vec3 before = deer.transform().position();
    f.game.engine().time().set_scale(0.0f);
    f.game.run_for(2.0);
    EXPECT_EQ(deer.transform().position(), before);
    f.game.engine().time().set_scale(1.0f);
    f.game.run_for(0.5);
    EXPECT_GT(deer.transform().position().z, before.z + 1.0f);
}

TEST(Navigation, AnAgentOffTheMeshDoesNotMoveUntilPutBackOnIt)
{
    Field f;
    NavAgent& lost = f.agent("Lost", {200.0f, 0.0f, 200.0f});
    EXPECT_FALSE(lost.is_on_nav_mesh());
    EXPECT_FALSE(lost.set_destination({0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(lost.has_destination());
    EXPECT_EQ(lost.remaining_distance(), 0.0f);
    f.game.run_for(2.0);
    EXPECT_EQ(lost.transform().position(), glm::vec3(200.0f, 0.0f, 200.0f));

    // Moved onto the mesh by game code, it is placed there and can walk.
    lost.transform().set_position({5.0f, 0.0f, 5.0f});
    f.game.step();
    EXPECT_TRUE(lost.is_on_nav_mesh());
    EXPECT_TRUE(lost.set_destination({5.0f, 0.0f, 10.0f}));
    f.game.run_for(1.0);
    EXPECT_GT(lost.transform().position().z, 7.0f);

    // A switched-off agent is off the mesh and forgets its destination.
    lost.set_enabled(false);
    EXPECT_FALSE(lost.is_on_nav_mesh());
    const glm::vec3 stopped = lost.transform().position();
    f.game.run_for(1.0);
    EXPECT_EQ(lost.transform().position(), stopped);
    lost.set_enabled(true);
    EXPECT_TRUE(lost.is_on_nav_mesh());
    EXPECT_EQ(lost.remaining_distance(), 0.0f);
}

TEST(Navigation, AutoBrakingAndStoppingDistanceShapeTheArrival)
{
    Field f;
    NavAgent& braking = f.agent("Braking", {-10.0f, 0.0f, -10.0f});
    NavAgent& rolling = f.agent("Rolling", {-10.0f, 0.0f, 10.0f});
    rolling.auto_braking = false;
    NavAgent& polite = f.agent("Polite", {10.0f, 0.0f, -10.0f});
    polite.stopping_distance = 3.0f;
    braking.set_destination({0.0f, 0.0f, -10.0f});
    rolling.set_destination({0.0f, 0.0f, 10.0f});
    polite.set_destination({10.0f, 0.0f, 5.0f});

    // Just short of the point, the braking agent has slowed and the other has not.
    bool compared = false;
    for (int frame = 0; frame < 600 && !compared; ++frame) {
        f.game.step();
        if (rolling.remaining_distance() < 0.6f && rolling.remaining_distance() > 0.0f) {
            EXPECT_GT(glm::length(rolling.velocity()), 3.0f);
            EXPECT_LT(braking.remaining_distance() - rolling.remaining_distance(), 0.5f);
            compared = true;
        }
    }
    EXPECT_TRUE(compared);
    f.game.run_for(1.0);
    EXPECT_LT(glm::length(braking.velocity()), 1.0f);
    EXPECT_LT(rolling.remaining_distance(), 0.05f);

    f.game.run_for(5.0);
    EXPECT_NEAR(polite.remaining_distance(), 3.0f, 0.3f);
    EXPECT_NEAR(polite.transform().position().z, 2.0f, 0.3f);
}

TEST(Navigation, APatrolWalksItsPointsInOrderRoundAndRound)
{
    Field f;
    NavAgent& deer = f.agent("Deer", {0.0f, 0.0f, 0.0f}, 5.0f);
    deer.auto_braking = false;
    auto& walker = deer.game_object().add_component<Walker>();
    walker.points = {{8, 0, 8}, {-8, 0, 8}, {-8, 0, -8}, {8, 0, -8}};
    f.game.run_for(30.0);
    ASSERT_GE(walker.reached.size(), 8u);
    for (size_t i = 0; i < walker.reached.size(); ++i)
        EXPECT_EQ(walker.reached[i], static_cast<int>(i % 4)) << i;
}

TEST(Navigation, RebuildingPlacesAgentsOnTheNewGround)
{
    auto game = test::Harness::boot();
    auto& nav = *NavigationService::current();
    GameObject& o = game.engine().create_object("Deer");
    auto& deer = o.add_component<NavAgent>();
    EXPECT_FALSE(nav.build()); // nothing to walk on yet
    EXPECT_FALSE(deer.is_on_nav_mesh());
    EXPECT_TRUE(game.log().contains(LogLevel::Warning, "no walkable ground"));

    GameObject& floor = game.engine().create_object("Floor");
    floor.transform().set_position({0.0f, -0.5f, 0.0f});
    auto& box = floor.add_component<BoxCollider>();
    box.size = {20.0f, 1.0f, 20.0f};
    box.walkable = true;
    ASSERT_TRUE(nav.build());
    EXPECT_TRUE(deer.is_on_nav_mesh());
    EXPECT_TRUE(deer.set_destination({5.0f, 0.0f, 0.0f}));
}

TEST(Navigation, TheCrowdGrowsPastItsFirstCapacity)
{
    Field f;
    std::vector<NavAgent*> herd;
    for (int i = 0; i < 150; ++i)
        herd.push_back(&f.agent("Deer", {-15.0f + (i % 15) * 2.0f, 0.0f, -15.0f + (i / 15) * 2.0f}));
    for (NavAgent* a : herd)
        EXPECT_TRUE(a->is_on_nav_mesh());
    // The corner agent walks off, away from the herd.
    ASSERT_TRUE(herd[0]->set_destination({-19.0f, 0.0f, -19.0f}));
    f.game.run_for(1.0);
    EXPECT_LT(herd[0]->transform().position().x, -16.5f);
    EXPECT_EQ(f.nav().agent_count(), 150u);
}

TEST(Navigation, AGrowingCrowdKeepsItsAgentsWhereTheyAreAndOnTheirWay)
{
    Field f;
    std::vector<NavAgent*> herd;
    for (int i = 0; i < 64; ++i)
        herd.push_back(&f.agent("Deer", {-15.0f + (i % 8) * 2.0f, 0.0f, -15.0f + (i / 8) * 2.0f}));
    // The front row sets off across the field; the others stand.
    for (int i = 56; i < 64; ++i)
        ASSERT_TRUE(herd[static_cast<size_t>(i)]->set_destination({-15.0f + (i % 8) * 2.0f, 0.0f, 15.0f}));
    f.game.run_for(1.0);
    std::vector<glm::vec3> before;
    for (NavAgent* a : herd)
        before.push_back(a->transform().position());
    ASSERT_GT(before[60].z, -0.5f); // under way
    // One is put elsewhere by game code just before the crowd fills up.
    herd[3]->transform().set_position({10.0f, 0.0f, -10.0f});

    for (int i = 0; i < 30; ++i)
        herd.push_back(&f.agent("Fawn", {5.0f + (i % 6) * 2.0f, 0.0f, 5.0f + (i / 6) * 2.0f}));
    for (size_t i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(herd[i]->is_on_nav_mesh());
        if (i == 3)
            EXPECT_LT(glm::distance(herd[i]->transform().position(), glm::vec3(10.0f, 0.0f, -10.0f)), 0.3f);
        else
            EXPECT_EQ(herd[i]->transform().position(), before[i]);
        EXPECT_EQ(herd[i]->has_destination(), i >= 56);
    }
    for (size_t i = 64; i < herd.size(); ++i)
        EXPECT_TRUE(herd[i]->is_on_nav_mesh());

    f.game.run_for(8.0);
    for (size_t i = 56; i < 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(herd[i]->transform().position().z, 14.0f);
        EXPECT_LT(herd[i]->remaining_distance(), 0.5f);
    }
    EXPECT_LT(glm::distance(herd[3]->transform().position(), glm::vec3(10.0f, 0.0f, -10.0f)), 0.3f);
    EXPECT_EQ(f.nav().agent_count(), 94u);
}

TEST(Navigation, AnAgentWarpedOntoAFullCrowdStandsWhereItWasSent)
{
    Field f;
    for (int i = 0; i < 64; ++i)
        f.agent("Deer", {-15.0f + (i % 8) * 2.0f, 0.0f, -15.0f + (i / 8) * 2.0f});
    NavAgent& stray = f.agent("Stray", {200.0f, 0.0f, 200.0f}); // off the mesh, so not in the crowd
    ASSERT_FALSE(stray.is_on_nav_mesh());
    // The crowd is full: taking the stray in makes a larger one first.
    ASSERT_TRUE(stray.warp({8.0f, 0.0f, 8.0f}));
    EXPECT_TRUE(stray.is_on_nav_mesh());
    EXPECT_LT(glm::distance(stray.transform().position(), glm::vec3(8.0f, 0.0f, 8.0f)), 0.3f);
    ASSERT_TRUE(stray.set_destination({10.0f, 0.0f, 10.0f}));
    f.game.run_for(2.0);
    EXPECT_LT(glm::distance(stray.transform().position(), glm::vec3(10.0f, 0.0f, 10.0f)), 0.5f);
}

TEST(Navigation, EachSceneLoadStartsAFreshWorldAndMesh)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/navigation"});
    game.load_scene("Field");
    auto* deer = game.find("Deer")->get_component<NavAgent>();
    ASSERT_TRUE(deer->set_destination({10.0f, 0.0f, -10.0f}));
    game.run_for(1.0);

    game.load_scene("Field");
    EXPECT_EQ(PhysicsWorld::current()->collider_count(), 4u); // the old scene's are gone
    EXPECT_EQ(NavigationService::current()->agent_count(), 1u); // the stag's level is off
    deer = game.find("Deer")->get_component<NavAgent>();
    EXPECT_TRUE(deer->is_on_nav_mesh());
    EXPECT_FALSE(deer->has_destination());
    EXPECT_NEAR(deer->transform().position().x, 0.0f, 1e-3f);
}

// An animal whose template also has a simulated body: the body settling under it
// must not make the agent start its path over every frame.
TEST(Navigation, AnAgentWithASimulatedBodyStillWalksItsPath)
{
    Field f;
    NavAgent& boar = f.agent("Boar", {-10.0f, 0.0f, 0.0f}, 3.0f);
    boar.acceleration = 8.0f; // a restarted agent would crawl from standstill each frame
    boar.game_object().add_component<CapsuleCollider>().center = {0.0f, 1.0f, 0.0f};
    boar.game_object().add_component<RigidBody>().constraints = RigidbodyConstraints::FreezeRotation;
    ASSERT_TRUE(boar.set_destination({5.0f, 0.0f, 0.0f}));
    int pending_frames = 0;
    for (int frame = 0; frame < 600; ++frame) {
        f.game.step();
        pending_frames += boar.path_pending() ? 1 : 0;
    }
    EXPECT_LE(pending_frames, 2);
    EXPECT_NEAR(boar.transform().position().x, 5.0f, 0.3f);
    EXPECT_LT(boar.remaining_distance(), 0.3f);
}

TEST(Navigation, WideGroundIsBuiltWithCoarserCellsAndStillWalkable)
{
    auto game = test::Harness::boot();
    GameObject& floor = game.engine().create_object("Plain");
    floor.transform().set_position({0.0f, -0.5f, 0.0f});
    auto& box = floor.add_component<BoxCollider>();
    box.size = {3000.0f, 1.0f, 3000.0f};
    box.walkable = true;
    auto& nav = *NavigationService::current();
    ASSERT_TRUE(nav.build());
    GameObject& o = game.engine().create_object("Deer");
    o.transform().set_position({1000.0f, 0.0f, -1000.0f});
    auto& deer = o.add_component<NavAgent>();
    ASSERT_TRUE(deer.is_on_nav_mesh());
    ASSERT_TRUE(deer.set_destination({1010.0f, 0.0f, -1000.0f}));
    game.run_for(1.0);
    EXPECT_GT(deer.transform().position().x, 1002.0f);
}

// The mesh's voxels lie up to a cell above the ground; agents stand on the ground
// itself (dunes, a deck), raised by their base offset, and keep doing so as they walk.
TEST(Navigation, AgentsStandOnTheGroundTheMeshWasBuiltFromNotOnItsVoxels)
{
    test::Harness game = test::Harness::boot();
    GameObject& land = game.engine().create_object("Land");
    auto& dunes = land.add_component<TerrainCollider>();
    dunes.columns = dunes.rows = 41;
    dunes.spacing = 2.0f;
    dunes.center = {-40.0f, 0.0f, -40.0f};
    dunes.generator.kind = "dunes";
    dunes.generator.amplitude = 2.0f;
    dunes.generator.wavelength = 20.0f;
    GameObject& deck = game.engine().create_object("Deck");
    deck.transform().set_position({30.0f, 3.0f, 30.0f}); // top at 3.5, on stilts over the dunes
    auto& deck_box = deck.add_component<BoxCollider>();
    deck_box.size = {8.0f, 1.0f, 8.0f};
    deck_box.walkable = true;
    auto& nav = *NavigationService::current();
    ASSERT_TRUE(nav.build());

    struct Case {
        const char* name;
        glm::vec3 from, to;
        float offset;
    };
    const Case cases[] = {
        {"over the dunes", {-30, 3, -30}, {10, 3, 20}, 0.0f},
        {"body-centred origin", {20, 3, -30}, {-20, 3, 25}, 1.0f},
        {"on the deck", {28, 4, 28}, {32, 4, 32}, 0.25f},
    };
    std::vector<NavAgent*> agents;
    for (const Case& c : cases) {
        GameObject& o = game.engine().create_object(c.name);
        o.transform().set_position(c.from);
        auto& a = o.add_component<NavAgent>();
        a.base_offset = c.offset;
        agents.push_back(&a);
    }
    game.step();
    for (size_t i = 0; i < agents.size(); ++i)
        ASSERT_TRUE(agents[i]->set_destination(cases[i].to)) << cases[i].name;

    auto ground = [&](glm::vec3 p) {
        if (std::abs(p.x - 30.0f) < 4.0f && std::abs(p.z - 30.0f) < 4.0f)
            return 3.5f;
        return dunes.height_at(p.x, p.z).value_or(-100.0f);
    };
    float rise = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        game.step();
        for (size_t i = 0; i < agents.size(); ++i) {
            const glm::vec3 p = agents[i]->transform().position();
            EXPECT_NEAR(p.y - cases[i].offset, ground(p), 0.02f) << cases[i].name << " at " << p.x << ", " << p.z;
            rise = std::max(rise, ground(p));
        }
    }
    EXPECT_GT(rise, 1.0f) << "the walk went over the crests";
    glm::vec3 found;
    ASSERT_TRUE(nav.sample_position({0, 5, 0}, 6.0f, found));
    EXPECT_NEAR(found.y, dunes.height_at(found.x, found.z).value_or(-100.0f), 0.02f);
}

// Scenery ground that nothing walks on is left out of the mesh (and of its build time).
TEST(Navigation, TerrainThatIsNotNavigableAddsNothingToTheMesh)
{
    test::Harness game = test::Harness::boot();
    auto& valley = game.engine().create_object("Valley").add_component<TerrainCollider>();
    valley.columns = valley.rows = 21;
    valley.navigable = false;
    auto& nav = *NavigationService::current();
    EXPECT_FALSE(nav.build());
    EXPECT_FALSE(nav.has_mesh());
    valley.navigable = true;
    EXPECT_TRUE(nav.build());
    glm::vec3 found;
    EXPECT_TRUE(nav.sample_position({10, 0, 10}, 1.0f, found));
}

// Agents far from the camera get less of the crowd's steering; what they do does
// not change: two animals walking head-on along one line pass each other no later
// than they would near the camera, and a lone walker arrives within a few
// frames of its time there (a 10 s walk).
TEST(Navigation, AgentsFarFromTheCameraStillPassEachOtherAndArriveOnTime)
{
    struct Case {
        const char* name;
        bool camera;
        glm::vec3 camera_at;
    };
    int arrival[2][2] = {{0, 0}, {0, 0}}; // [case][agent]: frames until both arrive
    int lone[2] = {0, 0};
    const Case cases[] = {{"near", true, {0.0f, 2.0f, -15.0f}}, {"far behind", true, {0.0f, 2.0f, -400.0f}}};
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(cases[c].name);
        Field field;
        GameObject& eye = field.game.engine().create_object("Main Camera");
        eye.set_tag("MainCamera");
        eye.add_component<Camera>();
        eye.transform().set_position(cases[c].camera_at);
        eye.transform().set_rotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0))); // looking away
        NavAgent& a = field.agent("A", {-10.0f, 0.0f, 0.0f}, 2.0f);
        NavAgent& b = field.agent("B", {10.0f, 0.0f, 0.0f}, 2.0f);
        NavAgent& c1 = field.agent("Lone", {-10.0f, 0.0f, 12.0f}, 2.0f);
        field.game.step();
        ASSERT_TRUE(a.set_destination({10.0f, 0.0f, 0.0f}));
        ASSERT_TRUE(b.set_destination({-10.0f, 0.0f, 0.0f}));
        ASSERT_TRUE(c1.set_destination({10.0f, 0.0f, 12.0f}));
        NavAgent* agents[2] = {&a, &b};
        for (int frame = 1; frame <= 1200; ++frame) {
            field.game.step();
            for (int i = 0; i < 2; ++i)
                if (!arrival[c][i] && !agents[i]->path_pending() && agents[i]->remaining_distance() < 0.5f)
                    arrival[c][i] = frame;
            if (!lone[c] && !c1.path_pending() && c1.remaining_distance() < 0.5f)
                lone[c] = frame;
        }
        for (int i = 0; i < 2; ++i)
            EXPECT_GT(arrival[c][i], 0) << "agent " << i << " never got past the other";
        EXPECT_GT(lone[c], 0);
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_LE(arrival[1][i], arrival[0][i] + 60) << "agent " << i << ": held up a second longer than near the camera";
    EXPECT_NEAR(lone[1], lone[0], 6);
}

// An animal walking 90 m off in the player's view is out of sight to the naked eye
// (it moves on one frame in four), and in sight through a scope: it then moves
// every frame, as one near the player does.
TEST(Navigation, AZoomedViewKeepsFarAgentsInSight)
{
    struct Case {
        float field_of_view;
        int fewest_moving_frames, most_moving_frames; // of 40
    };
    for (const Case& c : {Case{60.0f, 8, 12}, Case{20.0f, 40, 40}}) {
        SCOPED_TRACE(c.field_of_view);
        Field field;
        GameObject& eye = field.game.engine().create_object("Main Camera");
        eye.set_tag("MainCamera");
        eye.add_component<Camera>().set_field_of_view(c.field_of_view);
        eye.transform().set_position({0.0f, 2.0f, -90.0f}); // looking north, at the field
        NavAgent& a = field.agent("Stag", {-15.0f, 0.0f, 0.0f}, 1.5f);
        const int moving = field.moving_frames(a, {15.0f, 0.0f, 0.0f});
        EXPECT_GE(moving, c.fewest_moving_frames);
        EXPECT_LE(moving, c.most_moving_frames);
    }
}

// Behind the camera an animal within the near circle steers round others more
// coarsely, but it is still moved every frame (the animals notice the player by
// their distance each frame); one further behind moves on one frame in four.
TEST(Navigation, AgentsBehindTheCameraInsideTheNearCircleMoveEveryFrame)
{
    struct Case {
        float camera_z; // looking south, away from the field
        int fewest_moving_frames, most_moving_frames; // of 40
    };
    for (const Case& c : {Case{-20.0f, 40, 40}, Case{-70.0f, 8, 12}}) {
        SCOPED_TRACE(c.camera_z);
        Field field;
        GameObject& eye = field.game.engine().create_object("Main Camera");
        eye.set_tag("MainCamera");
        eye.add_component<Camera>();
        eye.transform().set_position({0.0f, 2.0f, c.camera_z});
        eye.transform().set_rotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
        NavAgent& a = field.agent("Stag", {-15.0f, 0.0f, 5.0f}, 1.5f);
        const int moving = field.moving_frames(a, {15.0f, 0.0f, 5.0f});
        EXPECT_GE(moving, c.fewest_moving_frames);
        EXPECT_LE(moving, c.most_moving_frames);
    }
}

// What an agent answers about its route (asked every frame by the patrols) is
// always its current route: on the frames a far agent does not move, after it
// moves, and at once when it is sent elsewhere or stopped between its moves.
TEST(Navigation, AFarAgentAnswersForItsCurrentRouteEveryFrame)
{
    Field field;
    GameObject& eye = field.game.engine().create_object("Main Camera");
    eye.set_tag("MainCamera");
    eye.add_component<Camera>();
    eye.transform().set_position({0.0f, 2.0f, -400.0f});
    NavAgent& a = field.agent("Stag", {-15.0f, 0.0f, 0.0f}, 1.5f);
    field.game.step();
    ASSERT_TRUE(a.set_destination({15.0f, 0.0f, 0.0f}));
    auto straight = [&](glm::vec3 to) {
        const glm::vec3 at = a.transform().position();
        return glm::length(glm::vec2(to.x - at.x, to.z - at.z));
    };
    for (int f = 0; f < 10; ++f)
        field.game.step();
    for (int f = 0; f < 40; ++f) {
        field.game.step();
        ASSERT_FALSE(a.path_pending());
        ASSERT_NEAR(a.remaining_distance(), straight(a.destination()), 0.05f) << "frame " << f;
    }
    // Sent back between two of its moves: the new route at once, then walked.
    field.game.step();
    ASSERT_TRUE(a.set_destination({-15.0f, 0.0f, 5.0f}));
    EXPECT_NEAR(a.remaining_distance(), straight({-15.0f, 0.0f, 5.0f}), 0.3f);
    for (int f = 0; f < 20; ++f)
        field.game.step();
    EXPECT_FALSE(a.path_pending());
    EXPECT_NEAR(a.remaining_distance(), straight(a.destination()), 0.05f);
    a.reset_path();
    EXPECT_FLOAT_EQ(a.remaining_distance(), 0.0f);
    EXPECT_FALSE(a.path_pending());
}
