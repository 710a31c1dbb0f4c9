// The animal templates the game ships (content/resources/Animals), played in a
// mission scene of the shipped content: each one dies to the rack's gun and is
// counted, predators bite, flyers fly their routes.
#include "animals/animal_controller.h"
#include "animals/custom_ai.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/kit/outline.h"
#include "engine/kit/spline_mover.h"
#include "engine/media/animator.h"
#include "engine/navigation/nav_agent.h"
#include "engine/prefs/pref_store.h"
#include "mission/hunted_character.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace {

// The shipped mission scene, played (Play pressed), in free-hunting mode unless
// told otherwise: no level content, only the free hunt's spawner beside what a test
// instantiates.
struct Yard {
    // Each test builds its own Yard, so a fresh game is booted every time with the same seed.
    test::Harness game = test::Harness::boot({.content = "content", .seed = 5});

    explicit Yard(GamePlayMode mode = GamePlayMode::FreeHunting)
    {
        // Chosen before the scene loads, so its first frame already runs in the requested mode.
        Constants::CurrentSelectedMode = mode;
        game.load_scene(scene);
        game.step();
        EXPECT_TRUE(game.click("Canvas/Instructions/Play"));
        // Written after loading and pressing Play, so nothing those steps store in the counter can
        // disturb the 10 that the bite test reads back at its end.
        Constants::EnemyCounter = 10; // far from a mission end
    }

    static constexpr const char* scene = "Free Hunting";

    // Callers that go on stepping until the animal has been removed wrap the result in an
    // engine::Ref, which tests false once the object is destroyed. The plain reference gives no
    // such sign.
    engine::GameObject& spawn(const std::string& kind, glm::vec3 at)
    {
        engine::Ref<engine::GameObject> animal = engine::instantiate("Animals/" + kind, {.position = at});
        EXPECT_TRUE(animal) << kind;
        return *animal;
    }

    engine::GameObject& player() { return *game.find("Player"); }
    engine::WeaponRack& rack() { return *game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>(); }

    // Aims the eye at the animal and fires whenever the gun is ready, for at most
    // `seconds`; whether it died.
    bool shoot(engine::GameObject& animal, double seconds = 6.0)
    {
        // The loop and the result both test this Ref before touching damage, which is a raw
        // pointer into the same animal and must not be read once the animal is gone. Keep that
        // order in the conditions.
        engine::Ref<engine::GameObject> target = &animal;
        auto* damage = animal.get_component<HuntedCharacter>();
        engine::Transform& eye = game.find("Player/Eye")->transform();
        // Time is counted in frames of 1/60 s, so the default 6 s allows about 360 attempts.
        for (double t = 0.0; t < seconds && target && !damage->is_dead(); t += 1.0 / 60.0) {
            // Aimed anew every frame because the animals charge or fly while being shot at.
            eye.look_at(target->transform().position());
            rack().fire();
            game.step();
        }
        // An animal that vanished before it was seen dead counts as a failure, just like running
        // out of time.
        return target && damage->is_dead();
    }
};

} // namespace

TEST(ShippedAnimals, EveryKindDiesToTheGunAndCountsTheKill)
{
    struct Case {
        const char* kind;
        glm::vec3 at;
    };
    // The big cats run 10 m/s, so from z = 45 they need over 4 s to come within the 3.5 m at which
    // the bite test expects contact. That is the time the gun has to kill them.
    const Case cases[] = {
        {"Lion", {0, 1, 45}}, {"Tiger", {0, 1.1, 45}}, {"Wolf", {0, 0, 20}}, {"Eagle", {2, 9, 25}}, {"Duck", {-2, 5, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new game for each kind, since the stored kill total is expected to be exactly 1 every
        // time.
        Yard yard;
        engine::Ref<engine::GameObject> animal = &yard.spawn(c.kind, c.at);
        yard.game.step();
        ASSERT_TRUE(animal->get_component<engine::Outline>());

        const int before = Constants::EnemyCounter;
        ASSERT_TRUE(yard.shoot(*animal)) << "the gun's ray reaches its collider";
        EXPECT_EQ(Constants::EnemyCounter, before - 1);
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::TotalKilled), 1) << "its controller's death handling ran";
        EXPECT_TRUE(animal->get_component<AnimalController>()->IsDead);

        // Left at 0.3, the scale a fatal hit on a predator sets, a delay in game time would last
        // more than three times as long and the wait below would be too short.
        engine::Time::set_scale(1.0f); // a predator kill slows the game
        yard.game.run_for(4.1);
        EXPECT_FALSE(animal) << "the body is removed";
        EXPECT_EQ(yard.game.error_count(), 0u);
        // The count above only says that something was logged; this puts the text of each error
        // into the failure.
        for (const auto& e : yard.game.log().entries())
            if (e.level == engine::LogLevel::Error)
                ADD_FAILURE() << e.line;
    }
}

TEST(ShippedAnimals, ABigCatChargesBitesAndGoes)
{
    for (const char* kind : {"Lion", "Tiger"}) {
        SCOPED_TRACE(kind);
        Yard yard;
        auto* player = yard.player().get_component<engine::FirstPersonPlayer>();
        const float hit_points = player->hit_points;
        engine::Ref<engine::GameObject> cat = &yard.spawn(kind, {0, 1, 30});
        // The variable holds the CustomAI, whose animator field is the real Animator. The
        // attacking check tests that field first because it is called once before any frame has
        // run, and the predator does its set-up in its first frame.
        auto* animator = cat->get_component<CustomAI>();
        auto attacking = [&] { return animator->animator && animator->animator->current_state(0).name == "Attack"; };
        // From z = 30 to 3.5 is 26.5 m, about 2.7 s or 160 frames at 10 m/s, so 240 frames leave a
        // margin.
        for (int frame = 0; frame < 240 && !attacking(); ++frame)
            yard.game.step();
        ASSERT_TRUE(attacking()) << "the bite zone meets the player";
        EXPECT_LT(cat->transform().position().z, 3.5f) << "10 m/s along -Z";
        // The three runs add up to 1.4, 1.6 and 2.1 s after the contact, which brackets the bite
        // at 1.5 s and the removal at 2 s.
        yard.game.run_for(1.4);
        EXPECT_FLOAT_EQ(player->hit_points, hit_points) << "the bite comes 1.5 s after the contact";
        yard.game.run_for(0.2);
        EXPECT_FLOAT_EQ(player->hit_points, hit_points - 15.0f);
        yard.game.run_for(0.5);
        EXPECT_FALSE(cat) << "gone 2 s after the contact";
        EXPECT_EQ(Constants::EnemyCounter, 10) << "a bite is no kill";
    }
}

TEST(ShippedAnimals, TheWolfChargesThePlayerOutsideStory)
{
    Yard yard;
    engine::GameObject& wolf = yard.spawn("Wolf", {0, 0, 25});
    yard.game.run_for(2.5); // the player is known after 1 s, the reaction 1 s later
    auto* agent = wolf.get_component<engine::NavAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 3.5f);
    // At speed 3.5 the wolf covers at most 10.5 m in these 3 s.
    yard.game.run_for(3.0);
    EXPECT_LT(glm::distance(wolf.transform().position(), yard.player().transform().position()), 20.0f) << "it closed in";
}

TEST(ShippedAnimals, TheDuckCirclesAndTheEagleTakesOffWhenDisturbed)
{
    Yard yard(GamePlayMode::Story); // no reaction to the player's approach
    engine::GameObject& duck = yard.spawn("Duck", {-10, 6, 36});
    engine::GameObject& eagle = yard.spawn("Eagle", {14, 12, 48});
    yard.game.step();
    auto& duck_mover = *duck.get_component<engine::SplineMover>();
    EXPECT_TRUE(duck_mover.is_moving()) << "the duck starts on its circuit by itself";
    const glm::vec3 perch = eagle.transform().position();
    yard.game.run_for(20.0);
    EXPECT_TRUE(duck_mover.is_moving()) << "the circuit loops";
    EXPECT_LT(glm::distance(duck.transform().position(), glm::vec3(-10, 6, 36)), 20.0f) << "and stays over the yard";
    // Compared exactly, not within a tolerance: a waiting eagle must not drift at all.
    EXPECT_EQ(eagle.transform().position(), perch) << "in Story mode the eagle waits on its perch";

    // Called directly in place of a shot, so the take-off is tested without depending on a gun or
    // on hearing.
    eagle.get_component<AnimalController>()->RunOnFire();
    yard.game.run_for(3.0);
    auto& eagle_mover = *eagle.get_component<engine::SplineMover>();
    EXPECT_TRUE(eagle_mover.is_moving()) << "it took off along its escape route";
    EXPECT_GT(glm::distance(eagle.transform().position(), perch), 2.0f);
    // Together with the 3 s above, the eagle has 33 s to finish its route, which unlike the duck's
    // circuit has an end.
    yard.game.run_for(30.0);
    EXPECT_FALSE(eagle_mover.is_moving());
    EXPECT_FALSE(eagle_mover.path) << "the route ended and the mover forgot it";
    EXPECT_LT(glm::distance(eagle.transform().position(), perch), 4.0f) << "the route comes back near the perch";
}
