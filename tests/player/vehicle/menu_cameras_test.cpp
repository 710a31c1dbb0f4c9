// The vehicle menu scene (consent panel, orbiting menu camera, garage camera) and
// the riding camera that trails the bike and circles it after a crash.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/prefs/pref_store.h"
#include "player/vehicle/scenehandler.h"
#include "player/vehicle/smooth_follow.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

// Boots the menu with the consent answer already stored. The preference and the stopped clock must
// be in place before the scene loads, since the tests check how its first frame deals with them.
test::Harness menu_scene(int accepted)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    engine::Prefs::set_int(PrefKeys::privacypolicy, accepted);
    engine::Time::set_scale(0.0f); // as a level-end menu leaves it
    game.load_scene("MainMenu");
    game.step();
    return game;
}

glm::vec3 camera_at(test::Harness& game) { return game.find("Main Camera")->transform().position(); }

// Heading of a horizontal direction, degrees in (-180, 180].
float heading(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

} // namespace

TEST(MenuScene, ConsentPanelUntilAccepted)
{
    auto game = menu_scene(0);
    EXPECT_EQ(engine::Time::scale(), 1.0f) << "the menu scene restarts time";
    EXPECT_EQ(scenehandler::Instance.get(), engine::find_first<scenehandler>());
    // The two panels exclude each other: while one path is found, the other gives null, and
    // accepting swaps them.
    EXPECT_EQ(game.find("Canvas/MainMenu"), nullptr);
    ASSERT_NE(game.find("Canvas/Privacy"), nullptr);

    ASSERT_TRUE(game.click("Canvas/Privacy/Accept"));
    game.step();
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::privacypolicy), 1);
    EXPECT_EQ(game.find("Canvas/Privacy"), nullptr);
    EXPECT_NE(game.find("Canvas/MainMenu"), nullptr);

    // A second boot with the answer already stored as 1 has to reach the main menu without a
    // click.
    auto accepted = menu_scene(1);
    EXPECT_NE(accepted.find("Canvas/MainMenu"), nullptr);
    EXPECT_EQ(accepted.find("Canvas/Privacy"), nullptr);
}

TEST(MenuScene, CameraOrbitsTheBackdropWhileTheMainMenuShows)
{
    auto game = menu_scene(1);
    // One frame of orbit is a sixth of a degree, about 0.023 units at a radius of 8, so the 0.05
    // tolerance below accepts the start point with that first frame's turn included.
    const glm::vec3 start{0.0f, 3.0f, -8.0f}; // the orbit's start point, centre at the origin
    // The first frame puts the camera at the start; that frame's orbit has begun.
    EXPECT_NEAR(glm::length(camera_at(game) - start), 0.0f, 0.05f);
    const double begun = engine::Time::now();
    game.run_for(3.0);
    // The clock is read after the first frame has already turned the camera, so that frame's 1/60
    // s is added back.
    const float seconds = static_cast<float>(engine::Time::now() - begun) + 1.0f / 60.0f;
    // Turning about -Y at 10 degrees per second, 3 s gives 30 degrees and takes (0, 3, -8) to
    // about (4, 3, -6.9); the height stays the same.
    const glm::vec3 expected = glm::angleAxis(glm::radians(10.0f * seconds), glm::vec3{0, -1, 0}) * start;
    EXPECT_NEAR(glm::distance(camera_at(game), expected), 0.0f, 1e-3f);
}

TEST(MenuScene, GarageCameraGoesToTheSelectedVehicle)
{
    struct Case {
        int car;
        bool moves;
    };
    // Vehicle 1 has a garage spot. Vehicle 2 and the negative index have none, and for them the
    // camera must stay where it is.
    for (const Case k : {Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(k.car);
        auto game = menu_scene(1);
        Constants::currentcar = k.car;
        // Hiding the main menu ends the orbit and hands the camera to the garage view. The
        // position is read after this and before the next frame, so the single step below measures
        // the first garage move alone.
        game.find("Canvas/MainMenu")->set_active(false);
        const glm::vec3 before = camera_at(game);
        game.step();
        const glm::vec3 after_one = camera_at(game);
        // Each frame covers 1/60 of the way that is left, so the camera closes in without landing
        // exactly. After 600 frames about 0.00004 of the distance remains, far inside the 0.01
        // allowed.
        game.run_for(10.0);
        const auto& view = game.find("Main Camera")->transform();
        if (!k.moves) {
            EXPECT_NEAR(glm::distance(view.position(), before), 0.0f, 1e-4f) << "no garage spot for this vehicle";
            continue;
        }
        const glm::vec3 spot{4.0f, 1.0f, 0.0f};
        EXPECT_NEAR(glm::distance(after_one, before + (spot - before) / 60.0f), 0.0f, 1e-4f) << "a frame's share of the way";
        EXPECT_NEAR(glm::distance(view.position(), spot), 0.0f, 0.01f);
        // The camera looks at a point of its own, one unit lower and three further along z than
        // the spot it stands on. A dot product of 1 means the two directions agree.
        const glm::vec3 look = glm::normalize(glm::vec3{4.0f, 0.0f, 3.0f} - view.position());
        EXPECT_NEAR(glm::dot(view.forward(), look), 1.0f, 1e-3f);
    }
}

TEST(RidingCamera, TrailsTheBikeAndTurnsTheShorterWay)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    game.load_scene("Course");
    game.step();
    auto* follow = engine::find_first<SmoothFollow>();
    auto& bike = engine::find_with_tag("Player")->transform();
    EXPECT_EQ(follow->target.get(), &bike) << "the Player object when no target is set";
    EXPECT_EQ(follow->biker.get(), engine::find_with_tag("biker"));

    // The camera eases towards its place, so it gets six seconds to settle before the exact offset
    // is checked: 5 above the bike's height of 1.2 and 10 behind it.
    game.run_for(6.0);
    auto& view = follow->transform();
    EXPECT_NEAR(glm::distance(view.position(), glm::vec3{0.0f, 1.2f + 5.0f, -10.0f}), 0.0f, 0.01f);
    EXPECT_NEAR(glm::dot(view.forward(), glm::normalize(bike.position() - view.position())), 1.0f, 1e-4f);

    bike.set_euler_angles({0.0f, 179.0f, 0.0f});
    game.run_for(8.0);
    // Seen from a camera straight behind, the direction to the bike is the bike's own yaw, so this
    // heading measures how far the camera has come round.
    EXPECT_NEAR(std::abs(heading(bike.position() - view.position())), 179.0f, 0.1f);
    // From 179 to -170 degrees is 11 degrees forward through 180, not 349 back.
    bike.set_euler_angles({0.0f, -170.0f, 0.0f});
    game.step();
    const float h = heading(bike.position() - view.position());
    // Headings wrap at 180, so a camera going forward from 179 to 181 reads -179. The accepted
    // range runs from 179 to 185 degrees; turning the long way back would read just under 179 and
    // fail.
    EXPECT_TRUE(h > 179.0f || h < -175.0f) << h;
    game.run_for(8.0);
    EXPECT_NEAR(heading(bike.position() - view.position()), -170.0f, 0.1f);
}

TEST(RidingCamera, CirclesTheBikerAfterACrash)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    game.load_scene("Course");
    // Lets the trailing camera settle first, since its position at the crash sets the height and
    // radius of the circle.
    game.run_for(2.0);
    auto* follow = engine::find_first<SmoothFollow>();
    auto& view = follow->transform();
    const glm::vec3 pivot = follow->biker->transform().position();
    // The flag alone switches the camera from trailing to circling; no real crash is needed.
    Constants::hurdle = true;
    const glm::vec3 start = view.position();
    const float start_heading = heading(start - pivot);
    game.run_for(3.0); // 180 frames at 50 degrees per second
    EXPECT_TRUE(game.logged("shouldrotate"));
    EXPECT_FLOAT_EQ(follow->get_component<engine::Camera>()->field_of_view, 30.0f);
    const glm::vec3 now = view.position();
    EXPECT_NEAR(now.y, start.y, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec2(now.x - pivot.x, now.z - pivot.z)),
                glm::length(glm::vec2(start.x - pivot.x, start.z - pivot.z)), 1e-3f);
    float turned = heading(now - pivot) - start_heading;
    // Adding two full turns before the remainder brings the difference into 0 to 360. A start at
    // 100 and an end at -110 differ by -210, which becomes 510 and then 150.
    turned = std::fmod(turned + 720.0f, 360.0f);
    EXPECT_NEAR(turned, 150.0f, 1.0f) << "150 degrees about world up";
    // The circle is centred on the biker, but the camera keeps looking at its target, the bike.
    EXPECT_NEAR(glm::dot(view.forward(), glm::normalize(follow->target->position() - now)), 1.0f, 1e-4f);
}

TEST(RidingCamera, FindsAVehicleMadeAfterItsFirstFrameForTheCrashView)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    // Must be set before loading, because the ride picks its course or road from it.
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    game.load_scene("Ride");
    auto& camera = engine::create_object("RidingCamera");
    auto& follow = camera.add_component<SmoothFollow>();
    game.step();
    EXPECT_FALSE(follow.biker) << "no vehicle yet at the camera's first frame";
    game.run_for(0.5); // the ride creates bike1 with its biker
    ASSERT_NE(engine::find_with_tag("biker"), nullptr);
    // The first search for the biker came back empty. The frame after the crash flag goes up must
    // have found it, or the camera would have nothing to circle.
    Constants::hurdle = true;
    game.step();
    EXPECT_EQ(follow.biker.get(), engine::find_with_tag("biker"));
}
