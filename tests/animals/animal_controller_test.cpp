// The animal controller: movement animations, the reaction to the player by kind and
// play mode, the charge, the take-off of flying animals, and the death sequence.
#include "animals/animal_controller.h"
#include "animals/petrol.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/outline.h"
#include "engine/kit/spline_mover.h"
#include "engine/media/animation.h"
#include "engine/media/animator.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "mission/hunted_character.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace {

// A fresh game for one test. The mode and the enemy counter are globals that outlive a test, so
// the constructor sets them each time, and it does so before the scene loads so that nothing in
// the scene starts under the previous test's values.
struct Meadow {
    test::Harness game;

    explicit Meadow(GamePlayMode mode, const char* scene = "Meadow")
        : game(test::Harness::boot({.content = "tests/fixtures/animals", .seed = 3}))
    {
        Constants::CurrentSelectedMode = mode;
        Constants::EnemyCounter = 10; // far from a mission end
        game.load_scene(scene);
    }

    // The reference is good only while the animal exists; tests that wait for its removal look it
    // up by name afterwards instead.
    engine::GameObject& spawn(const std::string& kind, glm::vec3 at)
    {
        engine::Ref<engine::GameObject> animal = engine::instantiate("Animals/" + kind, {.position = at});
        EXPECT_TRUE(animal);
        return *animal;
    }

    engine::GameObject& player() { return *game.find("Player"); }
};

// These helpers dereference without a check, so use them only on kinds that carry the component.
// Here agent() serves Deer and Bear, and mover() serves Bird.
AnimalController& controller(engine::GameObject& o) { return *o.get_component<AnimalController>(); }
engine::NavAgent& agent(engine::GameObject& o) { return *o.get_component<engine::NavAgent>(); }
engine::Animation& clips(engine::GameObject& o) { return *o.get_component<engine::Animation>(); }
engine::SplineMover& mover(engine::GameObject& o) { return *o.get_component<engine::SplineMover>(); }

// Steps until the agent's speed changes from `from` (at most `seconds`); the time
// stepped.
double until_speed_leaves(test::Harness& game, engine::NavAgent& a, float from, double seconds)
{
    // `from` must equal the current speed exactly, or the loop ends at once and returns 0. Running
    // out of time is not reported as such: the result is then simply no less than `seconds`.
    double t = 0.0;
    while (a.speed == from && t < seconds) {
        game.step();
        t += 1.0 / 60.0;
    }
    return t;
}

} // namespace

TEST(AnimalController, MovementAnimationFollowsTheSpeed)
{
    struct Case {
        const char* kind;
        float speed;
        const char* clip;
        float run_clip_speed;
    };
    // Each pair straddles a threshold: a Deer runs from 2.1 and a Bird flaps from 1.6, and 0.01
    // less selects the slower clip. The last figure is the playback speed of the fast clip, which
    // stays at 1 when the slow one is chosen.
    const Case cases[] = {
        {"Deer", 2.1f, "Run", 0.9f}, {"Deer", 2.09f, "Walk", 1.0f},
        {"Bird", 1.6f, "Fly", 0.8f}, {"Bird", 1.59f, "Glide", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.speed));
        Meadow m(GamePlayMode::Story);
        engine::GameObject& animal = m.spawn(c.kind, {0, 8, 80});
        m.game.step();
        if (std::string(c.kind) == "Deer")
            agent(animal).speed = c.speed;
        else
            mover(animal).speed = c.speed;
        // The speed was changed from outside, so the controller is asked directly to choose its
        // clip instead of waiting for it to do so.
        controller(animal).startFromPoint();
        EXPECT_EQ(clips(animal).playing_clip(), c.clip);
        // The fast clip is inspected even when Walk or Glide is playing, to show that its playback
        // speed was left alone.
        const char* run = std::string(c.kind) == "Deer" ? "Run" : "Fly";
        EXPECT_FLOAT_EQ(clips(animal).state(run)->speed, c.run_clip_speed);
    }
}

TEST(AnimalController, NoticesThePlayerOnlyWithinFortyUnits)
{
    // The two distances pin the bound as exclusive: 39.9 is noticed and exactly 40 is not.
    for (float distance : {39.9f, 40.0f}) {
        SCOPED_TRACE(distance);
        Meadow m(GamePlayMode::FreeHunting);
        engine::GameObject& deer = m.spawn("Deer", {0, 0, distance});
        m.game.step();
        // Level with the animal as the mesh placed it, so the distance is exact.
        const glm::vec3 at = deer.transform().position();
        m.player().transform().set_position(at - glm::vec3(0, 0, distance));
        m.game.run_for(2.5); // player known at 1 s, reaction 1 s after noticing
        EXPECT_EQ(controller(deer).Myplayer.get(), &m.player());
        EXPECT_EQ(agent(deer).speed, distance < 40.0f ? 3.5f : 1.5f);
        // DelayCheck is still set on the animal that noticed nothing and cleared on the one that
        // reacted.
        EXPECT_EQ(controller(deer).DelayCheck, distance >= 40.0f);
    }
}

TEST(AnimalController, HarmlessAnimalFleesThenCalmsDown)
{
    Meadow m(GamePlayMode::FreeHunting);
    engine::GameObject& deer = m.spawn("Deer", {10, 0, 20});
    Petrol& patrol = *deer.get_component<Petrol>();
    // Moved off 0 so that finding 0 later proves the reaction restarted the patrol.
    patrol.destPoint = 1;
    m.game.step();
    const double reacted_after = until_speed_leaves(m.game, agent(deer), 1.5f, 4.0);
    // One second until the player is known plus one from noticing to reacting makes 2; the
    // tolerance is three steps of 1/60 s.
    EXPECT_NEAR(reacted_after, 2.0, 0.05);
    EXPECT_EQ(agent(deer).speed, 3.5f);
    EXPECT_EQ(clips(deer).playing_clip(), "Run");
    EXPECT_FLOAT_EQ(clips(deer).state("Run")->speed, 0.9f);
    EXPECT_EQ(patrol.destPoint, 0);
    EXPECT_TRUE(patrol.enabled());
    // Faces straight away from the player, level.
    const glm::vec3 away = glm::normalize(glm::vec3(10, 0, 20));
    // The player stands at the origin, so the deer's own position gives the direction away from
    // it. A dot product above 0.999 allows an error of about 2.5 degrees.
    EXPECT_GT(glm::dot(deer.transform().forward(), away), 0.999f);

    // Out of reach, so no new reaction: 4 s later it walks again at 2.
    m.player().transform().set_position({0, 0, -200});
    // The runs of 3.9 s and 0.2 s end on either side of the 4 s after which the deer calms down.
    m.game.run_for(3.9);
    EXPECT_EQ(agent(deer).speed, 3.5f);
    m.game.run_for(0.2);
    EXPECT_EQ(agent(deer).speed, 2.0f);
    EXPECT_EQ(clips(deer).playing_clip(), "Walk");
}

TEST(AnimalController, DangerousAnimalChargesWherePlayerStoodAndRetargets)
{
    Meadow m(GamePlayMode::FreeHunting);
    engine::GameObject& bear = m.spawn("Bear", {0, 0, 30});
    m.game.step();
    until_speed_leaves(m.game, agent(bear), 1.5f, 4.0);
    EXPECT_EQ(agent(bear).speed, 3.5f);
    // Unlike the fleeing deer, which keeps its patrol, a charging bear has it switched off.
    EXPECT_FALSE(bear.get_component<Petrol>()->enabled());
    EXPECT_LT(glm::distance(agent(bear).destination(), glm::vec3(0, 0, 0)), 0.5f);

    // The player steps aside: the bear keeps its target until the next reaction,
    // 4 s after the first.
    m.player().transform().set_position({8, 0, 0});
    // Checked at 3.8 s and again at 4.2 s, around the next reaction at 4 s, so the old target must
    // hold first and the new one must then replace it.
    m.game.run_for(3.8);
    EXPECT_LT(glm::distance(agent(bear).destination(), glm::vec3(0, 0, 0)), 0.5f);
    m.game.run_for(0.4);
    EXPECT_LT(glm::distance(agent(bear).destination(), glm::vec3(8, 0, 0)), 0.5f);
    EXPECT_FALSE(bear.get_component<Petrol>()->enabled());
}

TEST(AnimalController, ClosingAnimalCreepsForTheLastSevenUnits)
{
    Meadow m(GamePlayMode::FreeHunting);
    // From 12 units there are about 5 to cover before the 7 unit mark, roughly 1.4 s at the charge
    // speed of 3.5. The 2.55 s run below therefore reaches the creep, yet ends before an attack.
    engine::GameObject& bear = m.spawn("Bear", {0, 0, 12});
    m.game.step();
    until_speed_leaves(m.game, agent(bear), 1.5f, 4.0);
    EXPECT_FALSE(controller(bear).AttackOn);
    m.game.run_for(1.05);
    // Closing in from 1 s after the charge; under 7 units left it creeps.
    m.game.run_for(1.5);
    EXPECT_FALSE(controller(bear).AttackOn);
    EXPECT_FALSE(controller(bear).ShowAlert);
    EXPECT_EQ(agent(bear).speed, 0.7f);
}

TEST(AnimalController, StoryModeReactsOnlyWhenContentAsks)
{
    Meadow m(GamePlayMode::Story);
    engine::GameObject& deer = m.spawn("Deer", {0, 0, 10});
    engine::GameObject& bear = m.spawn("Bear", {10, 0, 10});
    engine::GameObject& bird = m.spawn("Bird", {0, 8, 20});
    deer.get_component<Petrol>()->destPoint = 1;
    // All three stand within 40 units, and 6 s is far beyond the 2 s a reaction takes in free
    // hunting, so nearness alone must not have triggered anything.
    m.game.run_for(6.0);
    EXPECT_EQ(agent(deer).speed, 1.5f);
    EXPECT_EQ(agent(bear).speed, 1.5f);
    EXPECT_FALSE(mover(bird).is_moving());
    const glm::quat facing = deer.transform().rotation();

    // RunOnFire() asks for the reaction explicitly. It falls due 1 s later, hence the 1.1 s run
    // before the checks.
    for (engine::GameObject* animal : {&deer, &bear, &bird})
        controller(*animal).RunOnFire();
    m.game.run_for(1.1);
    // The harmless one only speeds up: no turning, no patrol restart, no slowing.
    EXPECT_EQ(agent(deer).speed, 3.5f);
    EXPECT_EQ(deer.get_component<Petrol>()->destPoint, 1);
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation.
    EXPECT_GT(std::abs(glm::dot(deer.transform().rotation(), facing)), 0.9999f);
    // The dangerous one charges, the flying one takes off.
    EXPECT_FALSE(bear.get_component<Petrol>()->enabled());
    EXPECT_LT(glm::distance(agent(bear).destination(), glm::vec3(0, 0, 0)), 0.5f);
    EXPECT_TRUE(mover(bird).is_moving());
    // Past the 4 s at which a deer in free hunting slows down, so an unchanged 3.5 shows that no
    // calming was scheduled.
    m.game.run_for(5.0);
    EXPECT_EQ(agent(deer).speed, 3.5f);
}

TEST(AnimalController, FlyingAnimalTakesOffAgainAfterItsRouteEnds)
{
    Meadow m(GamePlayMode::FreeHunting);
    engine::GameObject& bird = m.spawn("Bird", {0, 8, 30});
    m.game.step();
    m.game.run_for(2.1);
    engine::SplineMover& flight = mover(bird);
    ASSERT_TRUE(flight.is_moving());
    // The route hangs below the bird itself, so the expected path is the one on its own Escape
    // child.
    EXPECT_EQ(flight.path.get(), m.game.find("Bird/Escape")->get_component<engine::PathContainer>());
    EXPECT_TRUE(flight.started_by_owner);
    EXPECT_TRUE(flight.move_to_path);
    EXPECT_EQ(clips(bird).playing_clip(), "Fly");

    // At the end of the route the mover forgets it and the bird stays.
    for (int i = 0; i < 60 * 30 && flight.path; ++i)
        m.game.step();
    ASSERT_FALSE(flight.path);
    EXPECT_FALSE(flight.is_moving());
    m.game.run_for(3.0);
    ASSERT_NE(m.game.find("Bird"), nullptr);

    // No step follows before the checks, so the call itself must assign the path again and start
    // the mover.
    controller(bird).RunWithDelay();
    EXPECT_TRUE(flight.is_moving());
    EXPECT_TRUE(flight.path);
}

TEST(AnimalController, DeathCountsOnceStopsTheAnimalAndRemovesIt)
{
    Meadow m(GamePlayMode::FreeHunting);
    // Starting from 7 makes the count telling: two lethal hits must give 8, where counting each
    // hit would give 9.
    engine::Prefs::set_int(PrefKeys::TotalKilled, 7);
    engine::GameObject& deer = m.spawn("Deer", {0, 0, 60});
    // Long enough for the player to be known at 1 s, so the pending reaction is held back by the
    // death and not by a missing player.
    m.game.run_for(1.1);
    controller(deer).RunOnFire(); // falls due after the death
    deer.get_component<HuntedCharacter>()->apply_damage(100);
    deer.get_component<HuntedCharacter>()->apply_damage(100);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::TotalKilled), 8);
    EXPECT_TRUE(controller(deer).IsDead);
    EXPECT_FALSE(deer.get_component<engine::Outline>()->enabled());
    EXPECT_FALSE(agent(deer).enabled());
    EXPECT_EQ(clips(deer).playing_clip(), "Death");

    m.game.run_for(1.2);
    EXPECT_EQ(agent(deer).speed, 1.5f); // the reaction did nothing
    m.game.run_for(0.4);                // past the 1.5 s clip: the pose is frozen
    EXPECT_FALSE(controller(deer).enabled());
    EXPECT_FALSE(clips(deer).enabled());
    // About 4.1 s after the death the object is gone. `deer` no longer refers to anything here, so
    // the check goes by name.
    m.game.run_for(2.5);
    EXPECT_EQ(m.game.find("Deer"), nullptr);
    EXPECT_EQ(m.game.error_count(), 0u);
}

TEST(AnimalController, DeathBeforeThePlayerIsKnownRunsInFull)
{
    Meadow m(GamePlayMode::FreeHunting);
    engine::GameObject& bear = m.spawn("Bear", {0, 0, 20});
    // A single step keeps the death well before 1 s, when the player becomes known.
    m.game.step();
    bear.get_component<HuntedCharacter>()->apply_damage(100);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::TotalKilled), 1);
    // The bear is animated by a state machine where the deer plays clips, so freezing its last
    // pose means disabling the Animator. The checks at 1.5 s and 2.1 s lie on either side of the
    // end of the Death state.
    engine::Animator& states = *bear.get_component<engine::Animator>();
    EXPECT_TRUE(states.current_state().is_name("Death"));
    m.game.run_for(1.5);
    EXPECT_TRUE(states.enabled());
    m.game.run_for(0.6); // the Death state lasts 2 s
    EXPECT_FALSE(states.enabled());
    EXPECT_FALSE(agent(bear).enabled());
    m.game.run_for(2.0);
    EXPECT_EQ(m.game.find("Bear"), nullptr);
}

TEST(AnimalController, FlyingAnimalFallsWhenKilled)
{
    Meadow m(GamePlayMode::FreeHunting);
    engine::GameObject& bird = m.spawn("Bird", {0, 8, 30});
    // The bird takes off about 2 s in, so at 2.5 s it is killed in mid-flight.
    m.game.run_for(2.5);
    ASSERT_TRUE(mover(bird).is_moving());
    bird.get_component<HuntedCharacter>()->apply_damage(100);
    EXPECT_FALSE(mover(bird).is_moving());
    ASSERT_NE(bird.get_component<engine::RigidBody>(), nullptr);
    const float height = bird.transform().position().y;
    m.game.run_for(1.0);
    // Free fall under earth gravity covers about 4.9 units in a second, so a drop of more than 1
    // leaves room while ruling out mere drift.
    EXPECT_LT(bird.transform().position().y, height - 1.0f);
    EXPECT_EQ(clips(bird).playing_clip(), "Fall");
}

TEST(AnimalController, WithoutAPlayerNothingReacts)
{
    // This scene stands in for one without a player, so m.player() must not be called in this
    // test: it dereferences the lookup unchecked.
    Meadow m(GamePlayMode::FreeHunting, "Route");
    engine::GameObject& deer = m.spawn("Deer", {0, 0, 5});
    m.game.run_for(1.5);
    EXPECT_FALSE(controller(deer).Myplayer);
    // Even an explicit request must come to nothing without a player, and without logging an error
    // when it falls due.
    controller(deer).RunOnFire();
    m.game.run_for(1.5);
    EXPECT_EQ(agent(deer).speed, 1.5f);
    EXPECT_EQ(m.game.error_count(), 0u);
}

TEST(AnimalController, LeavesItsParentKeepingItsPlace)
{
    Meadow m(GamePlayMode::Story);
    engine::Transform& herd = m.game.find("Herd")->transform();
    // Shifting the herd makes local and world positions differ. A detach that kept the local
    // position would leave the deer at (0, 0, 50), 5 units off and far outside the 0.3 tolerance.
    herd.set_position({5, 0, 0});
    engine::Ref<engine::GameObject> deer =
        engine::instantiate("Animals/Deer", {.parent = &herd, .position = glm::vec3(5, 0, 50)});
    m.game.step();
    EXPECT_EQ(deer->transform().parent(), nullptr);
    EXPECT_LT(glm::distance(deer->transform().position(), glm::vec3(5, 0, 50)), 0.3f);
}

TEST(AnimalController, SetLayerRecursivelyReachesInactiveDescendants)
{
    Meadow m(GamePlayMode::Story);
    engine::GameObject& bird = m.spawn("Bird", {0, 8, 80});
    // Switched off first, so that a walk over active children only would miss it and fail the
    // checks below.
    m.game.find("Bird/Escape")->set_active(false);
    AnimalController::SetLayerRecursively(&bird, 9);
    // A null object must be accepted and ignored.
    AnimalController::SetLayerRecursively(nullptr, 9);
    EXPECT_EQ(bird.layer(), 9);
    for (engine::Transform* child : bird.transform().children()) {
        EXPECT_EQ(child->game_object().layer(), 9);
        for (engine::Transform* grandchild : child->children())
            EXPECT_EQ(grandchild->game_object().layer(), 9);
    }
}
