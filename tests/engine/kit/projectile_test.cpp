// Rounds in flight: drop, the sight's zero, wind drift, aiming for a point, and
// projectiles stepped by physics that land on what their path meets.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/kit/character_damage.h"
#include "engine/kit/gun.h"
#include "engine/kit/projectile.h"
#include "engine/kit/wind.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using engine::Ballistics;

// Fills four fields and leaves the rest at their defaults, gravity among them, which the drop
// figures below take to be 9.81. A speed of 0 stands for an instant shot, and a zero distance of 0
// for a sight with no correction.
Ballistics rifle(float speed, float zero = 0.0f, float drift = 0.0f, glm::vec3 wind = glm::vec3(0.0f))
{
    Ballistics b;
    b.muzzle_speed = speed;
    b.zero_distance = zero;
    b.wind_drift = drift;
    b.wind = wind;
    return b;
}

TEST(Ballistics, FlightAlongALevelAim)
{
    const glm::vec3 start(0.0f, 2.0f, 0.0f), north(0.0f, 0.0f, 1.0f);
    struct Case {
        const char* what;
        Ballistics b;
        float distance;
        glm::vec3 expected; // offset from the line of sight at that distance
        float time;
    };
    // At 200 m/s the 100 m take 0.5 s, so the drop is 0.5 * 9.81 * 0.25 = 1.23 m. Zeroed at 100 m,
    // the round starts upwards by that much per 100 m: at 50 m it has climbed 0.61 m and dropped
    // 0.31 m, leaving it 0.31 m high. A drift of 2 in a 5 m/s wind acts as 10 m/s² sideways, which
    // is 1.25 m in 0.5 s.
    const Case cases[] = {
        {"instant: on the line", rifle(0.0f), 80.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
        {"drop only: g t^2 / 2", rifle(200.0f), 100.0f, {0.0f, -0.5f * 9.81f * 0.25f, 0.0f}, 0.5f},
        {"zeroed: back on the line at the zero", rifle(200.0f, 100.0f), 100.0f, {0.0f, 0.0f, 0.0f}, 0.5f},
        {"zeroed: high before the zero", rifle(200.0f, 100.0f), 50.0f, {0.0f, 0.5f * 9.81f * 0.25f * 0.25f, 0.0f}, 0.25f},
        {"cross wind from the east drifts west", rifle(200.0f, 0.0f, 2.0f, {-5.0f, 0.0f, 0.0f}), 100.0f,
         {-0.5f * 2.0f * 5.0f * 0.25f, -0.5f * 9.81f * 0.25f, 0.0f}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ballistics::Point p = c.b.at_distance(start, north, c.distance);
        ASSERT_TRUE(p.reached);
        EXPECT_NEAR(p.time, c.time, 2e-3f);
        const glm::vec3 off = p.position - (start + north * c.distance);
        EXPECT_NEAR(off.x, c.expected.x, 0.02f);
        EXPECT_NEAR(off.y, c.expected.y, 0.02f);
        // The distance is measured along the aim and not along the curved path, so the round must
        // lie in the plane at that distance, with no error in z.
        EXPECT_NEAR(off.z, 0.0f, 0.02f);
    }
}

TEST(Ballistics, AimForLandsOnTheTargetAndLeadsAMovingOne)
{
    // Still air, against 6 m/s along +X below. With a drift of 1.5 that wind pushes at 9 m/s²,
    // about 3 m over the 0.8 s to the farthest target, so an aim that left it out would fail
    // clearly.
    const Ballistics b = rifle(150.0f, 50.0f, 1.5f, {0.0f, 0.0f, 0.0f});
    Ballistics windy = b;
    windy.wind = {6.0f, 0.0f, 0.0f};
    const glm::vec3 start(0.0f, 1.6f, 0.0f);
    const glm::vec3 targets[] = {{0.0f, 1.0f, 30.0f}, {20.0f, 1.0f, 120.0f}, {-10.0f, 12.0f, 60.0f}};
    for (const Ballistics& flight : {b, windy})
        for (glm::vec3 target : targets) {
            const glm::vec3 velocity(1.8f, 0.0f, -0.5f);
            const glm::vec3 aim = flight.aim_for(start, target, velocity);
            // at_distance counts along the aim, so the target's offset is projected onto it first.
            // This pass gives the flight time; the next one uses it to measure to where the target
            // has moved.
            const Ballistics::Point p = flight.at_distance(start, aim, glm::dot(target - start, aim));
            ASSERT_TRUE(p.reached);
            // Where the target is when the round gets there.
            const Ballistics::Point q =
                flight.at_distance(start, aim, glm::dot(target + velocity * p.time - start, aim));
            // In 0.8 s the target walks about 1.5 m, so the 5 cm limit holds only if the aim leads
            // it.
            EXPECT_LT(glm::distance(q.position, target + velocity * q.time), 0.05f)
                << "target " << target.x << "," << target.y << "," << target.z << " wind " << flight.wind.x;
        }
}

class Target final : public engine::CharacterDamage {
public:
    int deaths = 0;

protected:
    // The base version is not called, so a death does nothing here but raise the count the tests
    // read.
    void death_step() override { ++deaths; }
};
ENGINE_REGISTER(Target, "Test.ProjectileTarget") { r.base<engine::CharacterDamage>(); }

class ProjectileTest : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in the order they are declared, and
    // those below create their objects through it.
    test::Harness game = test::Harness::boot({.frame_time = 1.0 / 60.0});
    engine::GameObject& eye = game.engine().create_object("Eye");
    // The rack hangs under the eye and the gun under the rack, so turning the eye in aim_along
    // turns the gun too.
    engine::WeaponRack& rack = game.engine().create_object("Rack", &eye.transform()).add_component<engine::WeaponRack>();
    engine::Gun& gun = game.engine().create_object("Longshot", &rack.transform()).add_component<engine::Gun>();

    void SetUp() override
    {
        eye.set_tag("MainCamera");
        eye.add_component<engine::Camera>();
        eye.transform().set_position({0.0f, 1.5f, 0.0f});
        gun.owned = true;
        // No wait between shots, as one test fires twice without a frame between.
        gun.fire_interval = 0.0f;
        // Twice the 50 hit points of a plate, so a single hit kills it.
        gun.damage = 100.0f;
        gun.muzzle_speed = 250.0f;
        gun.wind_drift = 1.5f;
        game.step();
    }

    // A plate `thickness` metres thick facing the shooter, `size` across.
    Target& plate_at(glm::vec3 centre, float size, float thickness = 0.02f)
    {
        auto& o = game.engine().create_object("Plate");
        o.transform().set_position(centre);
        // The box is centred on the object, so its near face lies half the thickness closer to the
        // shooter.
        o.add_component<engine::BoxCollider>().size = glm::vec3(size, size, thickness);
        auto& t = o.add_component<Target>();
        t.hit_points = 50.0f;
        return t;
    }

    void aim_along(glm::vec3 direction)
    {
        // look_at takes a point in the world, so the direction is added to the eye's position.
        eye.transform().look_at(eye.transform().position() + direction);
    }
};

TEST_F(ProjectileTest, ARoundFliesThenLandsOnAThinPlateWithItsPathAndTime)
{
    // 2 cm thick at 120 m: a round covers about 5 m a physics step.
    Target& plate = plate_at({0.0f, 1.5f, 120.0f}, 3.0f);
    ASSERT_TRUE(rack.fire());
    EXPECT_EQ(gun.shots_fired(), 1);
    EXPECT_EQ(gun.shots_landed(), 0) << "still in flight";
    EXPECT_EQ(plate.deaths, 0);
    // Longer than the flight of 120 / 250 = 0.48 s, so the round has landed by the end.
    game.run_for(1.0);
    EXPECT_EQ(plate.deaths, 1);
    ASSERT_EQ(gun.shots_landed(), 1);
    const engine::Gun::Shot& shot = gun.last_shot();
    EXPECT_TRUE(shot.hit);
    EXPECT_EQ(shot.target.get(), &plate.game_object());
    EXPECT_NEAR(shot.time_of_flight, 120.0f / 250.0f, 0.01f);
    // The round stops on the near face, half of the 2 cm in front of the centre: 119.99 m.
    EXPECT_NEAR(shot.point.z, 120.0f - 0.01f, 0.02f);
    // The drop in 0.48 s is 1.13 m, which puts the hit near y = 0.37, still on a plate that
    // reaches from 0 to 3.
    EXPECT_NEAR(shot.point.y, 1.5f - 0.5f * 9.81f * 0.48f * 0.48f, 0.05f) << "it dropped";
    EXPECT_GT(shot.path.size(), 10u);
    EXPECT_EQ(shot.path.front(), shot.start);
    EXPECT_EQ(shot.path.back(), shot.point);
    EXPECT_TRUE(engine::find_all<engine::Projectile>().empty()) << "the round is gone";
}

TEST_F(ProjectileTest, ACrossWindMakesAStraightShotMissAndAHeldOffShotHit)
{
    // The wind is 8 m/s and the drift 1.5, so the push is 12 m/s². Over the 0.6 s to the plate
    // that makes about 2.2 m, far more than the plate's half width of 0.4 m.
    auto& weather = game.engine().create_object("Weather").add_component<engine::Wind>();
    weather.speed = 8.0f;
    weather.from_degrees = 90.0f; // from the east: blows the round west (-X)
    game.step();
    const glm::vec3 target(0.0f, 1.5f, 150.0f);
    Target& plate = plate_at(target, 0.8f, 0.3f);
    // Stands behind the plate to catch the round that misses, so that the last shot has a point to
    // check.
    auto& backstop = game.engine().create_object("Backstop");
    backstop.transform().set_position({0.0f, 0.0f, 170.0f});
    backstop.add_component<engine::BoxCollider>().size = glm::vec3(100.0f, 100.0f, 1.0f);

    aim_along(target - eye.transform().position());
    ASSERT_TRUE(rack.fire());
    game.run_for(1.0);
    EXPECT_EQ(plate.deaths, 0) << "straight at it: blown past";
    ASSERT_EQ(gun.shots_landed(), 1);
    EXPECT_LT(gun.last_shot().point.x, -0.4f) << "downwind of the aim";

    // The ballistics are asked for again here, with the wind blowing, and no velocity is passed
    // because the plate stands still.
    aim_along(gun.ballistics().aim_for(eye.transform().position(), target));
    ASSERT_TRUE(rack.fire());
    game.run_for(1.0);
    EXPECT_EQ(plate.deaths, 1) << "held into the wind and over";
}

TEST_F(ProjectileTest, FiguresThatAreNotNumbersStillGiveARoundThatEnds)
{
    gun.wind_drift = NAN;
    gun.zero_distance = INFINITY;
    gun.max_flight_seconds = NAN;
    gun.range = NAN;
    Target& plate = plate_at({0.0f, 1.5f, 60.0f}, 4.0f);
    ASSERT_TRUE(rack.fire());
    game.run_for(1.0);
    // Checked before the next round, which leaves along the same line.
    EXPECT_EQ(plate.deaths, 1);
    ASSERT_TRUE(rack.fire()) << "and one into empty space";
    aim_along({0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(rack.fire());
    // The round fired upwards meets nothing, so it has to end by a limit of its own although the
    // range and the flight time given were no numbers.
    game.run_for(5.0);
    EXPECT_EQ(gun.shots_landed(), 3);
    EXPECT_TRUE(engine::find_all<engine::Projectile>().empty());
}

TEST_F(ProjectileTest, ARoundEndsAtTheRangeAndLandsEvenWhenItsGunHasGone)
{
    // Shorter than the 80 m to the plate. The round ends in the air, which still counts as landed,
    // but with no hit.
    gun.range = 50.0f;
    Target& far = plate_at({0.0f, 1.0f, 80.0f}, 10.0f);
    ASSERT_TRUE(rack.fire());
    game.run_for(1.0);
    EXPECT_EQ(gun.shots_landed(), 1);
    EXPECT_FALSE(gun.last_shot().hit);
    EXPECT_NEAR(gun.last_shot().distance, 50.0f, 0.5f);
    EXPECT_EQ(far.deaths, 0);

    gun.range = 1000.0f;
    ASSERT_TRUE(rack.fire());
    // The gun is a child of the rack and goes with it, so from here on only the plate may be asked
    // for the result.
    engine::destroy(rack.game_object());
    game.run_for(1.0);
    EXPECT_EQ(far.deaths, 1) << "a round in flight when the rack went still lands";
}

} // namespace
