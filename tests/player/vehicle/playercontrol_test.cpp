// The riding course on the fixture course: checkpoints, parking, crashes on bombs
// and hurdles, falling tiles, the trigger reactions and the riding sounds.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/gameover.h"
#include "player/vehicle/playercontrol.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// The front wheel sits 0.8 m ahead of the bike's origin.
constexpr float wheel_ahead = 0.8f;

// Loads the course for one play mode and keeps its controller at hand. Mode and level are set
// before loading because the controller reads them at its start; level 3 selects "Level03(Clone)",
// and mode 2 is checkpoint play.
struct Course {
    test::Harness game;
    SniperMode::playercontrol* control = nullptr;

    explicit Course(int mode)
        : game(test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3}))
    {
        engine::Prefs::set_int(PrefKeys::Mode, mode);
        Constants::currentlevel = 3;
        game.load_scene("Course");
        game.step();
        control = engine::find_first<SniperMode::playercontrol>();
    }

    engine::GameObject& bike() { return control->game_object(); }

    // Puts the bike's origin at `z` on the road and runs one frame, so the physics
    // step sees the wheel's ground and the triggers the bike now overlaps.
    void ride_to(float z)
    {
        bike().transform().set_position({0.0f, 1.2f, z});
        game.step();
    }
    // Placing the front wheel means holding the origin back: a wheel at 40 needs the bike at 39.2.
    void ride_wheel_to(float z) { ride_to(z - wheel_ahead); }

    // The path must name an object that can be found and has a collider, as neither result is
    // checked for null.
    engine::Collider& collider(const char* path) { return *game.find(path)->get_component<engine::Collider>(); }

    // Counts by the start of the name, so "Fire(Clone)" would count as well as "Fire". Going
    // through the transforms visits each object once.
    size_t count(const char* name) const
    {
        size_t n = 0;
        for (auto* object : engine::Engine::current().find_all<engine::Transform>())
            n += object->game_object().name().starts_with(name) ? 1 : 0;
        return n;
    }
    size_t clear_menus() { return engine::find_all<SniperMode::LevelClearMenu>().size(); }
    size_t fail_menus() { return engine::find_all<SniperMode::LevelFailMenu>().size(); }
};

} // namespace

TEST(CourseCheckpoints, TakenInOrderUntilTheParkingCompletesTheLevel)
{
    Course course(2);
    auto& c = *course.control;
    ASSERT_EQ(c.totalcheckpoint, 4);
    ASSERT_EQ(c.checkpoints.size(), 4u);
    EXPECT_EQ(c.checkpointtext->text(), "4") << "the count shows from the start";
    EXPECT_EQ(c.level.get(), course.game.find("Level03(Clone)"));
    // Of the four, the first alone is shown; each one taken reveals the next.
    EXPECT_TRUE(c.checkpoints[0]->active_self());
    for (size_t i = 1; i < 4; ++i)
        EXPECT_FALSE(c.checkpoints[i]->active_self()) << "checkpoint " << i << " hidden at the start";

    course.ride_to(150.0f); // the parking before any checkpoint: 0 passed < 4 to go
    course.game.run_for(1.5);
    EXPECT_EQ(course.clear_menus(), 0u);

    course.ride_to(100.0f);
    // One number counts up as the other counts down, so passed and still to go add up to 4
    // throughout. The parking compares the two, which is why 1 against 3 is refused and 2 against
    // 2 completes the level.
    EXPECT_EQ(Constants::checkpointcounter, 1);
    EXPECT_EQ(c.totalcheckpoint, 3);
    EXPECT_EQ(c.checkpointtext->text(), "3");
    EXPECT_FALSE(c.checkpoints[0]) << "the checkpoint taken is destroyed";
    EXPECT_EQ(engine::find_all_with_tag("item").size(), 1u) << "one item goes with it";
    EXPECT_TRUE(c.checkpoints[1]->active_self()) << "the next checkpoint is shown";
    EXPECT_FALSE(c.once);

    // The second checkpoint is already visible here, so it is the wait that blocks it. It must
    // survive untouched, neither counted nor destroyed.
    course.ride_to(110.0f); // within the second after the first: ignored
    EXPECT_EQ(Constants::checkpointcounter, 1);
    ASSERT_TRUE(c.checkpoints[1]);
    // The bike has to leave the checkpoint while the wait runs out, so that coming back is a fresh
    // entry into its trigger.
    course.ride_to(0.0f);
    course.game.run_for(1.0);
    EXPECT_TRUE(c.once) << "re-armed one second after the checkpoint";

    course.ride_to(110.0f);
    EXPECT_EQ(Constants::checkpointcounter, 2);
    EXPECT_EQ(c.totalcheckpoint, 2);
    EXPECT_TRUE(c.checkpoints[2]->active_self());

    course.ride_to(150.0f); // 2 passed >= 2 to go
    // Together with the frame inside ride_to this makes about 0.92 s, and the next run brings it
    // to about 1.12, so the menu is pinned to a delay of one second.
    course.game.run_for(0.9);
    EXPECT_EQ(course.clear_menus(), 0u) << "not before one second";
    course.game.run_for(0.2);
    EXPECT_EQ(course.clear_menus(), 1u);
    EXPECT_EQ(engine::Time::scale(), 0.0f);
}

TEST(CourseCheckpoints, OutsideTheCheckpointModeCountsWithoutAList)
{
    // Any mode other than 2 would not do for the test above: in mode 0 no list is built and no
    // checkpoint is hidden.
    Course course(0);
    auto& c = *course.control;
    EXPECT_TRUE(c.checkpoints.empty());
    EXPECT_TRUE(course.game.find("Level03(Clone)/CP1")->active_self()) << "nothing is hidden";

    course.ride_to(100.0f);
    EXPECT_EQ(Constants::checkpointcounter, 1);
    // Without a list the total starts from 0, so one checkpoint takes it to -1, and the text
    // follows.
    EXPECT_EQ(c.totalcheckpoint, -1);
    EXPECT_EQ(c.checkpointtext->text(), "-1");
    EXPECT_EQ(course.game.find("Level03(Clone)/CP0"), nullptr);
    course.game.run_for(1.1);
    EXPECT_TRUE(c.once);
}

TEST(CourseCheckpoints, TheLastCheckpointShowsNothingAndStillReArms)
{
    Course course(2);
    auto& c = *course.control;
    // Set after the fixture's first frame, because the start of a ride clears the counter.
    Constants::checkpointcounter = 3; // three already behind
    // The fourth checkpoint was hidden at the start and has to be shown by hand before the bike
    // can run into it.
    c.checkpoints[3]->set_active(true);
    course.ride_to(130.0f);
    EXPECT_EQ(Constants::checkpointcounter, 4);
    EXPECT_FALSE(c.once);
    course.game.run_for(1.1);
    EXPECT_TRUE(c.once);
    // After the fourth checkpoint the next index is 4, one past the end of the list; the
    // controller must neither read it nor report it.
    EXPECT_EQ(course.game.error_count(), 0u);
}

TEST(CourseCheckpoints, MissingCourseInstanceIsReportedAndTheRideGoesOn)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    engine::Prefs::set_int(PrefKeys::Mode, 2);
    Constants::currentlevel = 7; // no "Level07(Clone)" in the course
    game.load_scene("Course");
    game.step();
    auto* control = engine::find_first<SniperMode::playercontrol>();
    // The error names the object that was searched for, with the level padded to two digits.
    EXPECT_TRUE(game.logged_error("Level07(Clone)"));
    EXPECT_TRUE(control->checkpoints.empty());
    EXPECT_TRUE(control->once);
    // The list is empty, yet a checkpoint trigger must still count without reaching into it.
    control->on_trigger_enter(*game.find("Level03(Clone)/CP0")->get_component<engine::Collider>());
    EXPECT_EQ(Constants::checkpointcounter, 1);
}

TEST(CourseCrash, BombUnderTheFrontWheelFailsTheLevelOnce)
{
    Course course(2);
    course.ride_wheel_to(40.0f);
    EXPECT_TRUE(course.game.logged("bomb"));
    EXPECT_TRUE(Constants::hurdle);
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.3f);
    ASSERT_EQ(course.count("Fire"), 1u);
    // The fire is placed at the bike's origin, not at the wheel that touched the bomb 0.8 ahead.
    EXPECT_NEAR(glm::distance(course.game.find("Fire")->transform().position(), course.bike().transform().position()), 0.0f,
                1e-4f);

    course.game.run_for(3.0); // resting on the bomb: 0.9 s of game time
    EXPECT_EQ(course.fail_menus(), 0u);
    // Another 0.15 s of game time makes about 1.05, so the menu falls due one second after the
    // contact, measured on the slowed clock.
    course.game.run_for(0.5);
    EXPECT_EQ(course.fail_menus(), 1u);
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    // The contact persists while the menu is open, so a controller that reacted on each frame
    // instead of on each new contact would light more fires here.
    course.game.step(30); // time stands still with the wheel still on the bomb
    EXPECT_EQ(course.count("Fire"), 1u) << "one fire per bomb contact";
    EXPECT_EQ(course.fail_menus(), 1u);
}

TEST(CourseCrash, ComingBackOntoTheBombIsANewContact)
{
    Course course(2);
    course.ride_wheel_to(40.0f);
    ASSERT_EQ(course.count("Fire"), 1u);
    // In slow motion a physics step comes only every few frames.
    course.ride_to(0.0f);
    // Ten frames at 0.3 are 0.05 s of game time. A physics step has to see the wheel off the bomb,
    // otherwise the return would count as the same contact.
    course.game.step(10);
    course.ride_wheel_to(40.0f);
    course.game.step(10);
    EXPECT_EQ(course.count("Fire"), 2u);
}

TEST(CourseCrash, HurdlesSlowTimeAndFailTheLevel)
{
    struct Case {
        const char* name;
        bool collision; // run into it (else: enter its trigger)
    };
    for (const Case& k : {Case{"trigger", false}, Case{"collision", true}}) {
        SCOPED_TRACE(k.name);
        // A new course for each case, since a crash leaves behind the flag, the slowed clock and
        // an end menu.
        Course course(2);
        auto& fence = course.collider("Fence");
        if (k.collision)
            course.control->on_collision_enter(engine::Collision{.collider = &fence});
        else
            course.control->on_trigger_enter(fence);
        EXPECT_TRUE(Constants::hurdle);
        EXPECT_FLOAT_EQ(engine::Time::scale(), 0.3f);
        // Entering the trigger leaves the collider on; running into the hurdle turns it off.
        EXPECT_EQ(fence.enabled(), !k.collision) << "a hurdle run into is switched off";
        course.game.step(); // 0.005 s of game time
        course.game.run_for(1.5); // 0.45 s more
        EXPECT_EQ(course.fail_menus(), 0u);
        // These 0.2 s add 0.06 of game time and bring the total from 0.455 to 0.515, so the menu
        // comes after half a second, sooner than the full second a bomb takes.
        course.game.run_for(0.2);
        EXPECT_EQ(course.fail_menus(), 1u);
        EXPECT_EQ(engine::Time::scale(), 0.0f);
    }
}

TEST(CourseCrash, HurdleUnderTheWheelOnlyMarksTheCrash)
{
    Course course(2);
    course.ride_wheel_to(60.0f);
    EXPECT_TRUE(Constants::hurdle);
    EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
    // Time runs at full speed here, so two seconds outlast the delays of both other crashes and a
    // menu that was merely late would show.
    course.game.run_for(2.0);
    EXPECT_EQ(course.fail_menus(), 0u);
}

TEST(CourseEndMenus, OnlyTheFirstLevelEndMenuOpens)
{
    Course course(2);
    // The first call takes the only end menu this controller will open; the clear and the second
    // fail after it must do nothing.
    course.control->LevelFailMenu();
    course.control->LevelClearMenu();
    course.control->LevelFailMenu();
    course.game.step();
    EXPECT_EQ(course.fail_menus(), 1u);
    EXPECT_EQ(course.clear_menus(), 0u);

    // The top-level twin opens its menus through the other manager, the same way.
    auto& other = course.bike().add_component<playercontrol>();
    other.LevelClearMenu();
    course.game.step();
    EXPECT_EQ(course.clear_menus(), 1u);
}

TEST(CourseTiles, TileUnderTheWheelDropsAfterOneSecond)
{
    Course course(2);
    auto* tile = course.game.find("Tile");
    auto* body = tile->get_component<engine::RigidBody>();
    course.ride_wheel_to(20.0f);
    // With the frame in ride_to this is about 0.92 s, still short of the second; the next 0.2 s
    // pass it.
    course.game.run_for(0.9);
    EXPECT_TRUE(body->is_kinematic());
    course.game.run_for(0.2);
    EXPECT_FALSE(body->is_kinematic());
    // Both changes are needed for the drop: a body that is not kinematic can fall, and with the
    // collider off nothing holds it up.
    EXPECT_FALSE(tile->get_component<engine::Collider>()->enabled());
    const float before = tile->transform().position().y;
    course.game.run_for(0.5);
    EXPECT_LT(tile->transform().position().y, before - 0.1f) << "the tile falls away";
}

TEST(CourseTiles, TheDropReadsTheContactWhenItFallsDue)
{
    Course course(2);
    course.ride_wheel_to(20.0f);
    // The drop is already scheduled, but it looks up what is under the wheel when the second is
    // over. By then that is the road, so the tile must stay kinematic.
    course.ride_to(0.0f); // off the tile onto plain road before the second is up
    course.game.run_for(1.2);
    EXPECT_TRUE(course.game.find("Tile")->get_component<engine::RigidBody>()->is_kinematic());
}

TEST(CourseTiles, RunningIntoATileFreesIt)
{
    Course course(2);
    auto& tile = course.collider("Tile");
    // A collision frees the tile in the same call, without the one-second wait of a tile under the
    // wheel, and does not count as a crash.
    course.control->on_collision_enter(engine::Collision{.collider = &tile});
    EXPECT_FALSE(tile.game_object().get_component<engine::RigidBody>()->is_kinematic());
    EXPECT_FALSE(Constants::hurdle);
}

TEST(CourseTriggers, TreeBirdsAndFlip)
{
    Course course(2);
    auto& c = *course.control;
    course.control->on_trigger_enter(course.collider("FallingTree"));
    EXPECT_TRUE(Constants::treefall);

    course.control->on_trigger_enter(course.collider("BirdFlock"));
    // The call is played as a one-shot on the controller's own source, whose volume is set to 0.2
    // for it.
    EXPECT_EQ(c.audio->one_shots_playing(), 1u);
    EXPECT_FLOAT_EQ(c.audio->volume, 0.2f);

    // Set to true by hand so that its clearing can be seen when the flip button goes away.
    Constants::wheeling = true;
    course.control->on_trigger_enter(course.collider("Flip"));
    EXPECT_TRUE(c.flipbutton->active_self());
    // The button stays for two seconds: still there at 1.9 and gone at 2.1, together with the
    // wheeling flag.
    course.game.run_for(1.9);
    EXPECT_TRUE(c.flipbutton->active_self());
    course.game.run_for(0.2);
    EXPECT_FALSE(c.flipbutton->active_self());
    EXPECT_FALSE(Constants::wheeling);
}

TEST(CourseTriggers, MissingBirdCallIsReported)
{
    Course course(2);
    // With no clips to choose from, the trigger must log an error and play nothing rather than
    // pick from an empty list.
    course.control->birdssounds.clear();
    course.control->on_trigger_enter(course.collider("BirdFlock"));
    EXPECT_TRUE(course.game.logged_error("bird call"));
    EXPECT_EQ(course.control->audio->one_shots_playing(), 0u);
}

TEST(CourseSounds, RidingAndFreeWheelingFollowSpeedAndThrottle)
{
    Course course(2);
    struct Case {
        float speed;
        bool accel;
        bool tyre, neutral;
    };
    // The tyre sound needs the throttle and a speed of at least 2: exactly 2.0 plays and 1.9 does
    // not. At speed without throttle the free-wheeling sound takes over, and at a standstill both
    // are silent.
    const Case cases[] = {
        {3.0f, true, true, false},
        {3.0f, false, false, true},
        {2.0f, true, true, false},
        {1.9f, true, false, false},
        {0.0f, false, false, false},
    };
    // The rows share one course, so each also checks that the sound of the row before is stopped:
    // the tyre playing in the first row must be silent in the second.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << k.speed << " accel " << k.accel);
        Constants::bikespeed = k.speed;
        Constants::accel = k.accel;
        course.game.step();
        EXPECT_EQ(course.control->cycletyre->is_playing(), k.tyre);
        EXPECT_EQ(course.control->cycleneutral->is_playing(), k.neutral);
    }
}

TEST(CourseRide, ANewRideStartsWithoutTheLastOnesCrashAndCount)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    // These are static values that outlive a scene, so they are set before loading to stand for
    // what an earlier ride left behind.
    Constants::hurdle = true;
    Constants::treefall = true;
    Constants::wheeling = true;
    Constants::checkpointcounter = 4;
    engine::Prefs::set_int(PrefKeys::Mode, 2);
    Constants::currentlevel = 3;
    game.load_scene("Course");
    game.step();
    EXPECT_FALSE(Constants::hurdle);
    EXPECT_FALSE(Constants::treefall);
    EXPECT_FALSE(Constants::wheeling);
    EXPECT_EQ(Constants::checkpointcounter, 0);
    // So the parking waits for this ride's checkpoints.
    auto* control = engine::find_first<SniperMode::playercontrol>();
    // Four checkpoints are still to go, so a leftover count of 4 would have met the parking's
    // condition at once and cleared the level.
    control->on_trigger_enter(*game.find("Parking")->get_component<engine::Collider>());
    game.run_for(1.5);
    EXPECT_TRUE(engine::find_all<SniperMode::LevelClearMenu>().empty());
}

TEST(CourseRide, EveryClearedCourseCountsTowardsTheEndlessUnlocks)
{
    for (bool cleared : {true, false}) {
        SCOPED_TRACE(cleared ? "cleared" : "failed");
        Course course(0);
        // A known starting value, set after the course has started, makes the single step from 5
        // to 6 visible; a failed ride must leave it at 5.
        engine::Prefs::set_int(PrefKeys::unlocklevels1, 5);
        if (cleared)
            course.control->LevelClearMenu();
        else
            course.control->LevelFailMenu();
        course.control->LevelClearMenu(); // a second end menu is never opened, nor counted
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::unlocklevels1), cleared ? 6 : 5);
    }
}

TEST(CourseRide, WithNoCheckpointsTheCheckpointModeNeedsNoCourse)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/vehicle", .seed = 3});
    engine::Prefs::set_int(PrefKeys::Mode, 2);
    Constants::currentlevel = 3;
    game.load_scene("Drive"); // a road without checkpoints or a course instance
    game.step();
    // The missing instance matters when there are checkpoints to list. With a total of 0 the same
    // mode and level start without the error.
    EXPECT_EQ(engine::find_first<SniperMode::playercontrol>()->totalcheckpoint, 0);
    EXPECT_EQ(game.error_count(), 0u);
}
