#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records the events it hears, by the other object's name.
class ContactProbe final : public Behaviour {
public:
    std::vector<std::string> triggers;
    std::vector<std::string> collisions;
    std::vector<Collision> records;
    bool throws = false;

    void on_trigger_enter(Collider& other) override
    {
        triggers.push_back(other.game_object().name());
        if (throws)
            throw std::runtime_error("probe failed");
    }
    void on_collision_enter(const Collision& c) override
    {
        collisions.push_back(c.collider->game_object().name());
        records.push_back(c);
    }
};

struct Scene {
    test::Harness game = test::Harness::boot();
    Engine& engine() { return game.engine(); }

    GameObject& object(const std::string& name, glm::vec3 position)
    {
        GameObject& o = engine().create_object(name);
        o.transform().set_position(position);
        return o;
    }
    BoxCollider& box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f))
    {
        auto& b = object(name, position).add_component<BoxCollider>();
        b.size = size;
        return b;
    }
    // A flat 20 x 20 ground slab whose top face is at y = 0.
    BoxCollider& ground() { return box("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}); }
};

} // namespace

ENGINE_REGISTER(ContactProbe, "Test.ContactProbe") { }

TEST(PhysicsRaycast, FindsTheNearestSolidColliderOnTheMaskedLayers)
{
    Scene s;
    s.ground();
    BoxCollider& crate = s.box("Crate", {0.0f, 2.0f, 0.0f});
    crate.game_object().set_layer(3);
    BoxCollider& ghost = s.box("Ghost", {0.0f, 4.0f, 0.0f});
    ghost.is_trigger = true;
    BoxCollider& off = s.box("Off", {0.0f, 6.0f, 0.0f});
    off.set_enabled(false);

    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        float length;
        uint32_t mask;
        const char* expect; // null: no hit
        float distance;
    };
    const Case cases[] = {
        {"down onto the crate", {0, 10, 0}, {0, -1, 0}, 100, all_layers, "Crate", 7.5f},
        {"unnormalised direction", {0, 10, 0}, {0, -5, 0}, 100, all_layers, "Crate", 7.5f},
        {"crate's layer masked out", {0, 10, 0}, {0, -1, 0}, 100, ~(1u << 3), "Ground", 10.0f},
        {"only the crate's layer", {0, 10, 0}, {0, -1, 0}, 100, 1u << 3, "Crate", 7.5f},
        {"too short", {0, 10, 0}, {0, -1, 0}, 7.0f, all_layers, nullptr, 0},
        {"empty space", {50, 10, 50}, {0, -1, 0}, 100, all_layers, nullptr, 0},
        {"pointing away", {0, 10, 0}, {0, 1, 0}, 100, all_layers, nullptr, 0},
        {"zero direction", {0, 10, 0}, {0, 0, 0}, 100, all_layers, nullptr, 0},
        {"endless ray", {0, 10, 0}, {0, -1, 0}, std::numeric_limits<float>::infinity(), all_layers, "Crate", 7.5f},
        {"negative length", {0, 10, 0}, {0, -1, 0}, -1.0f, all_layers, nullptr, 0},
        {"from inside the crate", {0, 2, 0}, {0, -1, 0}, 100, all_layers, "Ground", 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        hit.distance = 123.0f; // stale values must not survive a miss
        bool found = Physics::raycast(c.origin, c.direction, c.length, hit, c.mask);
        ASSERT_EQ(found, c.expect != nullptr);
        if (!c.expect) {
            EXPECT_EQ(hit.collider, nullptr);
            EXPECT_EQ(hit.distance, 0.0f);
            continue;
        }
        EXPECT_EQ(hit.collider->game_object().name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, c.origin.y - c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
}

TEST(PhysicsRaycast, SeesCollidersAddedMovedAndRemovedSinceTheLastStep)
{
    Scene s;
    RaycastHit hit;
    BoxCollider& crate = s.box("Crate", {0.0f, 0.0f, 0.0f});
    // Created this frame, before any step.
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &crate);

    // Moved by game code in a later frame, before that frame's first ray cast.
    s.game.step();
    crate.transform().set_position({5.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    ASSERT_TRUE(Physics::raycast({5, 10, 0}, {0, -1, 0}, 100, hit));

    s.engine().destroy(crate.game_object());
    s.game.step();
    EXPECT_FALSE(Physics::raycast({5, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(PhysicsWorld::current()->collider_count(), 0u);

    // A box two levels down follows what is done to its ancestors only: a move of
    // the top, a scale of the middle, and a hop to another parent.
    GameObject& top = s.object("Top", {0.0f, 0.0f, 0.0f});
    GameObject& middle = s.engine().create_object("Middle", &top.transform());
    GameObject& leaf = s.engine().create_object("Leaf", &middle.transform());
    BoxCollider& box = leaf.add_component<BoxCollider>();
    GameObject& other = s.object("Other", {0.0f, 0.0f, 20.0f});
    s.game.step(2);
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    top.transform().set_position({-5.0f, 0.0f, 0.0f});
    s.game.step();
    ASSERT_TRUE(Physics::raycast({-5, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &box);
    middle.transform().set_local_scale(glm::vec3(4.0f));
    s.game.step();
    ASSERT_TRUE(Physics::raycast({-5, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f); // the box is 4 m high now
    leaf.transform().set_parent(&other.transform(), ParentMode::KeepLocal);
    s.game.step();
    EXPECT_FALSE(Physics::raycast({-5, 10, 0}, {0, -1, 0}, 100, hit));
    ASSERT_TRUE(Physics::raycast({0, 10, 20}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &box);

    // A turn of the new parent in its own space carries the box round it, and a new
    // centre moves the shape on its object.
    leaf.transform().set_local_position({3.0f, 0.0f, 0.0f});
    s.game.step();
    other.transform().rotate({0.0f, 90.0f, 0.0f}); // +X turns to -Z
    s.game.step();
    ASSERT_TRUE(Physics::raycast({0, 10, 17}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &box);
    box.center = {3.0f, 0.0f, 0.0f};
    s.game.step();
    EXPECT_FALSE(Physics::raycast({0, 10, 17}, {0, -1, 0}, 100, hit));
    ASSERT_TRUE(Physics::raycast({0, 10, 14}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &box);
}

TEST(PhysicsRaycast, HitsEachColliderOfABodyOnItsOwnLayer)
{
    Scene s;
    GameObject& root = s.object("Animal", {0.0f, 0.0f, 0.0f});
    auto& body = root.add_component<RigidBody>();
    body.kinematic = true;
    root.add_component<BoxCollider>();
    GameObject& head = s.object("Head", {0.0f, 0.0f, 3.0f});
    head.transform().set_parent(&root.transform());
    head.set_layer(5);
    head.add_component<SphereCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 10, 3}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider->game_object().name(), "Head");
    EXPECT_EQ(hit.collider->attached_body(), &body);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider->game_object().name(), "Animal");
    EXPECT_FALSE(Physics::raycast({0, 10, 3}, {0, -1, 0}, 100, hit, ~(1u << 5)));
}

TEST(PhysicsBodies, DynamicBodyFallsRestsOnTerrainAndFreezesWithTime)
{
    Scene s;
    GameObject& land = s.object("Land", {-10.0f, 0.0f, -10.0f});
    auto& terrain = land.add_component<TerrainCollider>();
    terrain.columns = 21;
    terrain.rows = 21;

    GameObject& ball = s.object("Ball", {0.0f, 5.0f, 0.0f});
    ball.add_component<SphereCollider>().radius = 0.5f;
    auto& body = ball.add_component<RigidBody>();

    s.game.run_for(0.5);
    const float mid_fall = ball.transform().position().y;
    EXPECT_LT(mid_fall, 4.0f);
    EXPECT_LT(body.velocity().y, -1.0f);

    s.engine().time().set_scale(0.0f);
    s.game.run_for(1.0);
    EXPECT_EQ(ball.transform().position().y, mid_fall);

    s.engine().time().set_scale(1.0f);
    s.game.run_for(4.0);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 0.1f);
}

TEST(PhysicsBodies, KinematicSwitchConstraintsAndForces)
{
    Scene s;
    GameObject& crate = s.object("Crate", {0.0f, 10.0f, 0.0f});
    crate.add_component<BoxCollider>();
    auto& body = crate.add_component<RigidBody>();
    body.set_kinematic(true);
    s.game.run_for(0.5);
    EXPECT_EQ(crate.transform().position().y, 10.0f);

    // A kinematic body follows its transform.
    crate.transform().set_position({3.0f, 10.0f, 0.0f});
    s.game.step();
    RaycastHit hit;
    EXPECT_TRUE(Physics::raycast({3, 20, 0}, {0, -1, 0}, 100, hit));

    // Frozen along Y it cannot fall; forces still push it sideways.
    body.set_constraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    body.set_kinematic(false);
    body.add_force({0.0f, 0.0f, 5.0f}, ForceMode::VelocityChange);
    s.game.run_for(1.0);
    EXPECT_NEAR(crate.transform().position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(crate.transform().position().z, 5.0f, 0.2f);

    body.clear_constraints();
    body.set_velocity({0.0f, 0.0f, 0.0f});
    s.game.run_for(0.5);
    EXPECT_LT(crate.transform().position().y, 9.0f);

    // A force in the default mode acts over one step: dv = F / m * dt.
    body.set_use_gravity(false);
    body.set_mass(2.0f);
    body.set_velocity({0.0f, 0.0f, 0.0f});
    s.game.step();
    body.add_force({0.0f, 0.0f, -35.0f});
    s.game.run_for(0.2);
    EXPECT_NEAR(body.velocity().z, -35.0f / 2.0f * s.engine().time().fixed_delta(), 1e-3f);
}

TEST(PhysicsBodies, VelocitySetBeforeTheBodyJoinsIsKept)
{
    Scene s;
    GameObject& player = s.object("Player", {0.0f, 0.0f, 0.0f});
    player.add_component<CapsuleCollider>();
    auto& body = player.add_component<RigidBody>();
    body.use_gravity = false;
    body.set_velocity({0.0f, 0.0f, 1.0f});
    s.game.run_for(1.0);
    EXPECT_NEAR(player.transform().position().z, 1.0f, 0.05f);

    // Moving the transform of a simulated body teleports it.
    player.transform().set_position({0.0f, 3.0f, 10.0f});
    s.game.step();
    EXPECT_NEAR(player.transform().position().y, 3.0f, 1e-3f);
    EXPECT_NEAR(player.transform().position().z, 10.0f, 0.05f);
}

TEST(PhysicsEvents, TriggerEnteredTwiceReportsTwiceToBothObjects)
{
    Scene s;
    BoxCollider& zone = s.box("Zone", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    zone.is_trigger = true;
    auto& zone_probe = zone.game_object().add_component<ContactProbe>();

    GameObject& player = s.object("Player", {0.0f, 0.0f, -5.0f});
    player.add_component<CapsuleCollider>();
    player.add_component<RigidBody>().kinematic = true;
    auto& player_probe = player.add_component<ContactProbe>();

    s.game.step(3);
    EXPECT_TRUE(zone_probe.triggers.empty());

    player.transform().set_position({0.0f, 0.0f, 0.0f});
    s.game.step(3); // staying inside reports nothing more
    EXPECT_EQ(zone_probe.triggers, std::vector<std::string>{"Player"});
    EXPECT_EQ(player_probe.triggers, std::vector<std::string>{"Zone"});

    player.transform().set_position({0.0f, 0.0f, -5.0f});
    s.game.step(2);
    player.transform().set_position({0.0f, 0.0f, 0.5f});
    s.game.step(2);
    EXPECT_EQ(zone_probe.triggers.size(), 2u);
    EXPECT_EQ(player_probe.triggers.size(), 2u);

    // Switched off and on again while inside: a new entry.
    zone.set_enabled(false);
    zone.set_enabled(true);
    s.game.step(2);
    EXPECT_EQ(zone_probe.triggers.size(), 3u);
    EXPECT_TRUE(zone_probe.collisions.empty());
}

TEST(PhysicsEvents, StaticCollidersNeverReportEachOther)
{
    Scene s;
    BoxCollider& zone = s.box("Zone", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    zone.is_trigger = true;
    auto& probe = zone.game_object().add_component<ContactProbe>();
    s.box("Rock", {0.0f, 0.0f, 0.0f});
    s.game.step(3);
    EXPECT_TRUE(probe.triggers.empty());
}

TEST(PhysicsEvents, ContactLayersNarrowWhatAColliderMeetsOnBothSides)
{
    Scene s;
    // A bite zone riding on a kinematic animal hears the player's layer only.
    GameObject& animal = s.object("Animal", {0.0f, 0.0f, -6.0f});
    animal.add_component<RigidBody>().kinematic = true;
    GameObject& bite = s.engine().create_object("Bite", &animal.transform());
    auto& zone = bite.add_component<SphereCollider>();
    zone.is_trigger = true;
    zone.contact_layers = 1u << 2;
    auto& zone_probe = bite.add_component<ContactProbe>();
    GameObject& player = s.object("Player", {0.0f, 0.0f, 0.0f});
    player.set_layer(2);
    player.add_component<CapsuleCollider>();
    s.box("Stag", {0.0f, 0.0f, -3.0f});
    GameObject& crate = s.object("Crate", {0.0f, 0.0f, 3.0f});
    crate.add_component<BoxCollider>();
    crate.add_component<RigidBody>().use_gravity = false;
    auto& crate_probe = crate.add_component<ContactProbe>();

    for (float z : {-3.0f, 0.0f, 3.0f}) { // through the stag, the player and the crate
        animal.transform().set_position({0.0f, 0.0f, z});
        s.game.step(2);
    }
    EXPECT_EQ(zone_probe.triggers, std::vector<std::string>{"Player"});
    EXPECT_TRUE(crate_probe.triggers.empty()) << "the crate is not on the zone's layers";

    // A body meets what its colliders meet: this one falls through the ground on
    // layer 0 and lands on a slab on layer 3.
    s.ground();
    BoxCollider& slab = s.box("Slab", {5.0f, -3.0f, 0.0f}, {2.0f, 1.0f, 2.0f});
    slab.game_object().set_layer(3);
    GameObject& ball = s.object("Ball", {5.0f, 2.0f, 0.0f});
    ball.add_component<SphereCollider>().contact_layers = 1u << 3;
    ball.add_component<RigidBody>();
    s.game.run_for(2.0);
    EXPECT_NEAR(ball.transform().position().y, -2.0f, 0.05f);
}

TEST(PhysicsEvents, AQueryOnlyColliderTakesNoPartInContactsYetASolidOneIsHitByRays)
{
    Scene s;
    s.ground();
    // A crate falls through a query-only shelf and two zones around it, one of them
    // query-only, and lands on the ground.
    BoxCollider& shelf = s.box("Shelf", {0.0f, 1.5f, 0.0f}, {2.0f, 0.2f, 2.0f});
    shelf.query_only = true;
    auto& shelf_probe = shelf.game_object().add_component<ContactProbe>();
    BoxCollider& quiet = s.box("Quiet", {0.0f, 1.5f, 0.0f}, glm::vec3(3.0f));
    quiet.is_trigger = true;
    quiet.query_only = true;
    auto& quiet_probe = quiet.game_object().add_component<ContactProbe>();
    BoxCollider& sensor = s.box("Sensor", {0.0f, 1.5f, 0.0f}, glm::vec3(3.0f));
    sensor.is_trigger = true;
    auto& sensor_probe = sensor.game_object().add_component<ContactProbe>();
    GameObject& crate = s.object("Crate", {0.0f, 4.0f, 0.0f});
    crate.add_component<BoxCollider>();
    crate.add_component<RigidBody>();
    auto& crate_probe = crate.add_component<ContactProbe>();

    s.game.run_for(3.0);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(crate_probe.collisions, std::vector<std::string>{"Ground"});
    EXPECT_EQ(crate_probe.triggers, std::vector<std::string>{"Sensor"});
    EXPECT_EQ(sensor_probe.triggers, std::vector<std::string>{"Crate"});
    EXPECT_TRUE(shelf_probe.collisions.empty());
    EXPECT_TRUE(quiet_probe.triggers.empty());

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, hit));
    EXPECT_EQ(hit.collider, &shelf);
    EXPECT_NEAR(hit.distance, 8.4f, 1e-3f);
    shelf.game_object().transform().set_position({5.0f, 1.5f, 0.0f}); // moved, it is hit where it is
    s.game.step();
    ASSERT_TRUE(Physics::raycast({5.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, hit));
    EXPECT_EQ(hit.collider, &shelf);

    // Made an ordinary trigger again, the zone finds the crate inside it.
    quiet.query_only = false;
    quiet.refresh();
    s.game.step(2);
    EXPECT_EQ(quiet_probe.triggers, std::vector<std::string>{"Crate"});
}

TEST(PhysicsEvents, CollisionEnteredOnceWithContactDetailsAndGuardedHandlers)
{
    Scene s;
    BoxCollider& ground = s.ground();
    auto& ground_probe = ground.game_object().add_component<ContactProbe>();

    // The body sits on the root, its collider on a child: the root's behaviours hear
    // about the child's contacts too.
    GameObject& crate = s.object("Crate", {0.0f, 3.0f, 0.0f});
    crate.add_component<RigidBody>();
    auto& crate_probe = crate.add_component<ContactProbe>();
    GameObject& shell = s.object("Shell", {0.0f, 3.0f, 0.0f});
    shell.transform().set_parent(&crate.transform());
    shell.add_component<BoxCollider>();
    auto& shell_probe = shell.add_component<ContactProbe>();

    s.game.run_for(3.0);
    EXPECT_EQ(ground_probe.collisions, std::vector<std::string>{"Shell"});
    EXPECT_EQ(crate_probe.collisions, std::vector<std::string>{"Ground"});
    EXPECT_EQ(shell_probe.collisions, std::vector<std::string>{"Ground"});
    ASSERT_EQ(shell_probe.records.size(), 1u);
    const Collision& hit = shell_probe.records[0];
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);            // from the ground toward the crate
    EXPECT_LT(hit.relative_velocity.y, -3.0f);         // it was falling onto the ground
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(ground_probe.records[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsEvents, AThrowingHandlerIsLoggedAndTheOthersStillHear)
{
    Scene s;
    BoxCollider& zone = s.box("Zone", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    zone.is_trigger = true;
    auto& first = zone.game_object().add_component<ContactProbe>();
    first.throws = true;
    auto& second = zone.game_object().add_component<ContactProbe>();
    auto& disabled = zone.game_object().add_component<ContactProbe>();
    disabled.set_enabled(false);

    GameObject& player = s.object("Player", {0.0f, 0.0f, 0.0f});
    player.add_component<SphereCollider>();
    player.add_component<RigidBody>().kinematic = true;
    auto& player_probe = player.add_component<ContactProbe>();

    s.game.step(2);
    EXPECT_TRUE(s.game.logged_error("probe failed"));
    EXPECT_EQ(second.triggers.size(), 1u);
    EXPECT_EQ(player_probe.triggers.size(), 1u);
    EXPECT_TRUE(disabled.triggers.empty());
}

TEST(PhysicsWheel, ReportsTheColliderUnderItAndLosesItInTheAir)
{
    Scene s;
    BoxCollider& tile = s.box("Tile", {0.0f, -0.5f, 0.0f}, {2.0f, 1.0f, 2.0f});
    GameObject& bike = s.object("Bike", {0.0f, 1.0f, 0.0f});
    bike.add_component<BoxCollider>().size = {0.5f, 1.0f, 2.0f};
    auto& body = bike.add_component<RigidBody>();
    body.kinematic = true;
    // The wheel sits inside the bike's own box, which its ray must pass through.
    GameObject& front = s.object("Front", {0.0f, 0.8f, 0.0f});
    front.transform().set_parent(&bike.transform());
    auto& wheel = front.add_component<WheelCollider>();
    wheel.radius = 0.5f;
    wheel.suspension_distance = 0.4f;

    s.game.step(2);
    WheelHit hit;
    ASSERT_TRUE(wheel.get_ground_hit(hit));
    EXPECT_EQ(hit.collider, &tile); // not the bike's own box
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);

    bike.transform().set_position({0.0f, 5.0f, 0.0f});
    s.game.step(2);
    EXPECT_FALSE(wheel.get_ground_hit(hit));
    EXPECT_EQ(hit.collider, nullptr);
}

TEST(PhysicsShapes, BadTerrainAndMeshDataAreReportedAndStillCollide)
{
    Scene s;
    GameObject& land = s.object("Land", {-5.0f, 0.0f, -5.0f});
    auto& terrain = land.add_component<TerrainCollider>();
    terrain.columns = 3;
    terrain.rows = 3;
    terrain.spacing = 5.0f;
    terrain.heights = {1, 2, 3}; // 9 wanted
    GameObject& rock = s.object("Rock", {20.0f, 0.0f, 0.0f});
    auto& mesh = rock.add_component<MeshCollider>();
    mesh.vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    mesh.triangles = {0, 1, 2, 0, 1, 7};

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &terrain);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f); // flat fallback
    EXPECT_TRUE(s.game.logged_error("Land"));
    ASSERT_TRUE(Physics::raycast({20.0f - 0.5f, 10, 0.5f}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_TRUE(s.game.log().contains(LogLevel::Warning, "Rock"));
}

TEST(PhysicsShapes, TerrainFollowsItsHeightsAndScale)
{
    Scene s;
    GameObject& land = s.object("Land", {10.0f, 0.0f, 0.0f});
    land.transform().set_local_scale({1.0f, 2.0f, 1.0f});
    auto& terrain = land.add_component<TerrainCollider>();
    terrain.columns = 2;
    terrain.rows = 2;
    terrain.spacing = 4.0f;
    terrain.heights = {0.0f, 1.0f, 0.0f, 1.0f}; // rising along +X from 0 to 1 (x 2 scale)

    struct Case {
        float x, expect_y;
    };
    for (Case c : {Case{10.0f, 0.0f}, Case{12.0f, 1.0f}, Case{13.9f, 1.95f}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({c.x, 10, 2}, {0, -1, 0}, 100, hit)) << c.x;
        EXPECT_NEAR(hit.point.y, c.expect_y, 1e-2f) << c.x;
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({9.0f, 10, 2}, {0, -1, 0}, 100, hit));
}

// A terrain larger than one tile of the collision surface: rays and a resting ball
// meet the ground where height_at says it is, on the tiles and on their seams, over
// a flat stretch beside a hill, and after the terrain has moved.
TEST(PhysicsShapes, ATiledTerrainIsOneSurfaceWithoutSeams)
{
    Scene s;
    GameObject& land = s.object("Land", {-20.0f, 0.0f, -20.0f});
    auto& terrain = land.add_component<TerrainCollider>();
    terrain.columns = 41;
    terrain.rows = 41;
    terrain.spacing = 1.0f;
    for (int z = 0; z < terrain.rows; ++z)
        for (int x = 0; x < terrain.columns; ++x)
            terrain.heights.push_back(x < 16 ? 0.25f : 0.25f + 0.1f * static_cast<float>(x - 16) + 0.3f * std::sin(z * 0.7f));

    struct Case {
        float x, z; // world
    };
    for (Case c : {Case{-19.5f, -19.5f}, Case{-4.0f, 3.3f}, Case{-4.0f, -4.0f}, Case{12.0f, 12.0f}, Case{-3.7f, 12.0f},
                   Case{0.3f, -4.0f}, Case{19.6f, 19.4f}, Case{12.25f, -3.9f}}) {
        const std::optional<float> ground = terrain.height_at(c.x + 20.0f, c.z + 20.0f);
        ASSERT_TRUE(ground.has_value()) << c.x << ", " << c.z;
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({c.x, 20.0f, c.z}, {0, -1, 0}, 100, hit)) << c.x << ", " << c.z;
        EXPECT_EQ(hit.collider, &terrain);
        EXPECT_NEAR(hit.point.y, *ground, 2e-3f) << c.x << ", " << c.z;
    }

    // On the seam of two tiles of the flat stretch.
    GameObject& ball = s.object("Ball", {-12.0f, 3.0f, -4.0f});
    ball.add_component<SphereCollider>().radius = 0.5f;
    ball.add_component<RigidBody>();
    s.game.run_for(3.0);
    EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.05f);
    EXPECT_NEAR(ball.transform().position().x, -12.0f, 0.05f);
    EXPECT_NEAR(ball.transform().position().z, -4.0f, 0.05f);

    // Moved as a whole, every tile goes with it.
    land.transform().set_position({80.0f, 0.0f, -20.0f});
    s.game.step();
    for (Case c : {Case{99.6f, 19.4f}, Case{81.0f, -19.0f}, Case{119.6f, 12.3f}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({c.x, 20.0f, c.z}, {0, -1, 0}, 100, hit)) << c.x << ", " << c.z;
        EXPECT_NEAR(hit.point.y, *terrain.height_at(c.x - 80.0f, c.z + 20.0f), 2e-3f) << c.x << ", " << c.z;
    }
}

// Long rays are cast in legs; whatever the length, the nearest hit must be the same.
TEST(PhysicsRaycast, TheNearestHitDoesNotDependOnTheRayLength)
{
    Scene s;
    GameObject& land = s.object("Land", {-50.0f, 0.0f, -50.0f});
    auto& terrain = land.add_component<TerrainCollider>();
    terrain.columns = 51;
    terrain.rows = 51;
    terrain.spacing = 2.0f;
    for (int z = 0; z < terrain.rows; ++z)
        for (int x = 0; x < terrain.columns; ++x)
            terrain.heights.push_back(0.5f * std::sin(x * 0.3f) * std::cos(z * 0.2f));
    RandomSource& rng = s.engine().random();
    for (int i = 0; i < 300; ++i) {
        GameObject& o = s.object("Thing", {rng.range(-45.0f, 45.0f), rng.range(0.5f, 3.0f), rng.range(-45.0f, 45.0f)});
        if (i % 3 == 0)
            o.add_component<BoxCollider>();
        else if (i % 3 == 1)
            o.add_component<SphereCollider>().radius = 0.3f;
        else
            o.add_component<CapsuleCollider>();
    }
    int mismatches = 0;
    for (int i = 0; i < 2000; ++i) {
        glm::vec3 from(rng.range(-45.0f, 45.0f), 1.7f, rng.range(-45.0f, 45.0f));
        glm::vec3 dir(rng.range(-1.0f, 1.0f), rng.range(-0.2f, 0.05f), rng.range(-1.0f, 1.0f));
        RaycastHit near_hit, far_hit;
        bool near_found = Physics::raycast(from, dir, 35.0f, near_hit);
        bool far_found = Physics::raycast(from, dir, 1000.0f, far_hit);
        if (near_found != (far_found && far_hit.distance <= 35.0f + 0.005f) ||
            (near_found && (near_hit.collider != far_hit.collider || std::fabs(near_hit.distance - far_hit.distance) > 0.005f)))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

// A scene switch drops the old scene's colliders at once; what is kept goes on
// touching: a block kept awake on kept ground stays on it, and a kept trigger hears
// a crate of the new scene fall into it.
TEST(PhysicsEvents, WhatASceneSwitchKeepsGoesOnTouching)
{
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/navigation"});
    Engine& engine = game.engine();
    auto object = [&](const std::string& name, glm::vec3 at) -> GameObject& {
        GameObject& o = engine.create_object(name);
        o.transform().set_position(at);
        return o;
    };
    GameObject& ground = object("Ground", {-60.0f, -0.5f, 0.0f});
    auto& ground_box = ground.add_component<BoxCollider>();
    ground_box.size = {20.0f, 1.0f, 20.0f};
    GameObject& block = object("Block", {-60.0f, 1.0f, 0.0f});
    block.add_component<BoxCollider>();
    auto& body = block.add_component<RigidBody>();
    GameObject& gate = object("Gate", {-55.0f, 1.0f, 0.0f});
    auto& gate_box = gate.add_component<BoxCollider>();
    gate_box.is_trigger = true;
    gate_box.size = glm::vec3(2.0f);
    auto& probe = gate.add_component<ContactProbe>();
    for (GameObject* kept : {&ground, &block, &gate})
        kept->keep_on_scene_load();
    for (int i = 0; i < 20; ++i)
        object("Old crate", {-65.0f + 0.5f * static_cast<float>(i), 0.5f, 5.0f}).add_component<BoxCollider>();
    game.run_for(2.0);
    ASSERT_NEAR(block.transform().position().y, 0.5f, 0.05f);

    ASSERT_TRUE(engine.scenes().load_now("Field"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({-62.0f, 5.0f, 5.0f}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, &ground_box); // the old crates are gone
    GameObject& crate = object("Crate", {-55.0f, 4.0f, 0.0f});
    crate.add_component<BoxCollider>().size = glm::vec3(0.5f);
    crate.add_component<RigidBody>();
    float lowest = block.transform().position().y;
    for (int frame = 0; frame < 120; ++frame) {
        body.add_force({0.1f, 0.0f, 0.0f}); // too weak to slide it: it only stays awake
        game.step();
        lowest = std::min(lowest, block.transform().position().y);
    }
    EXPECT_GT(lowest, 0.45f);
    EXPECT_EQ(probe.triggers, std::vector<std::string>{"Crate"});
}

// A predator's ragdoll: bones with kinematic bodies under a simulated root. The
// root falls as one piece (its own bones do not hold it up) and its bite zone does
// not report the predator's own parts.
TEST(PhysicsBodies, TheBodiesOfOneCharacterDoNotTouchEachOther)
{
    Scene s;
    s.ground();
    GameObject& lion = s.object("Lion", {0.0f, 3.0f, 0.0f});
    lion.add_component<BoxCollider>().size = {1.0f, 1.0f, 2.0f};
    lion.add_component<RigidBody>();
    GameObject& leg = s.object("Leg", {0.0f, 2.6f, 0.5f});
    leg.transform().set_parent(&lion.transform());
    leg.add_component<CapsuleCollider>().radius = 0.2f;
    leg.add_component<RigidBody>().kinematic = true;
    GameObject& zone = s.object("BiteZone", {0.0f, 3.0f, 1.0f});
    zone.transform().set_parent(&lion.transform());
    auto& trigger = zone.add_component<SphereCollider>();
    trigger.is_trigger = true;
    auto& probe = zone.add_component<ContactProbe>();

    s.game.run_for(0.5);
    EXPECT_LT(lion.transform().position().y, 2.2f); // fell freely: 3 - g t^2 / 2 = 1.8
    EXPECT_TRUE(probe.triggers.empty());
}

TEST(PhysicsBodies, AColliderTakenOffItsBodyStaysWhereItIs)
{
    Scene s;
    s.ground();
    GameObject& deer = s.object("Deer", {0.0f, 5.0f, 0.0f});
    deer.add_component<RigidBody>();
    GameObject& antler = s.object("Antler", {3.0f, 5.0f, 0.0f});
    antler.transform().set_parent(&deer.transform());
    auto& box = antler.add_component<BoxCollider>();
    s.game.step();
    EXPECT_EQ(box.attached_body(), deer.get_component<RigidBody>());

    antler.transform().detach();
    s.game.run_for(1.0);
    EXPECT_EQ(box.attached_body(), nullptr);
    EXPECT_LT(deer.transform().position().y, 1.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_NEAR(hit.point.y, 5.5f, 0.05f); // static now, left behind in the air
}

// A collider belongs to the nearest body above it, however far up the change that
// puts a body there (or takes it away) is made.
TEST(PhysicsBodies, AColliderFollowsABodyPutAboveOrTakenFromAboveItsParent)
{
    Scene s;
    s.ground();
    GameObject& deer = s.object("Deer", {0.0f, 5.0f, 0.0f});
    deer.add_component<RigidBody>();
    GameObject& head = s.object("Head", {0.0f, 5.0f, 0.0f});
    GameObject& antler = s.object("Antler", {0.0f, 5.0f, 0.0f});
    antler.transform().set_parent(&head.transform());
    antler.add_component<BoxCollider>();
    s.game.step();

    // The antler is the deer's only shape: on the body it holds the deer up.
    head.transform().set_parent(&deer.transform());
    s.game.run_for(1.5);
    EXPECT_NEAR(deer.transform().position().y, 0.5f, 0.05f);

    // Taken off again, the body has nothing to stand on.
    head.transform().detach();
    s.game.run_for(1.0);
    EXPECT_LT(deer.transform().position().y, -1.0f);
    EXPECT_NEAR(antler.transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsShapes, BrokenValuesFromContentOrGameCodeLeaveTheWorldWorking)
{
    Scene s;
    // A terrain too large to hold becomes flat ground over the same area.
    GameObject& land = s.object("Huge", {0.0f, 0.0f, 0.0f});
    auto& terrain = land.add_component<TerrainCollider>();
    terrain.columns = 1000000;
    terrain.rows = 1000000;
    terrain.spacing = 0.001f;

    GameObject& ball = s.object("Ball", {1.0f, 5.0f, 1.0f});
    ball.add_component<SphereCollider>();
    auto& body = ball.add_component<RigidBody>();
    GameObject& lost = s.object("Lost", {0.0f, 0.0f, 0.0f});
    lost.add_component<BoxCollider>();
    auto& lost_body = lost.add_component<RigidBody>();
    s.game.step();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    lost.transform().set_position({nan, 0.0f, 0.0f});
    lost_body.set_velocity({nan, nan, nan});
    body.add_force({nan, 0.0f, 0.0f}, ForceMode::Impulse);
    s.game.run_for(3.0);

    EXPECT_TRUE(s.game.logged_error("Huge"));
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball.transform().position().x, 1.0f, 0.01f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({500, 10, 500}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &terrain);
    EXPECT_TRUE(std::isfinite(lost.transform().position().x)); // the simulation put it back
}
