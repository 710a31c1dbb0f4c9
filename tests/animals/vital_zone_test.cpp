// Where a round strikes an animal: the shipped stag's zones weigh the damage, a
// vital kill pays its bonus and says so on the HUD, a wounded stag bolts and bleeds,
// and a shot is heard by the animals within their hearing.
#include "animals/animal_controller.h"
#include "animals/shot_alarm.h"
#include "animals/vital_zone.h"
#include "animals/wound.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/kit/projectile.h"
#include "engine/navigation/nav_agent.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/hunted_character.h"
#include "mission/kill_facts.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

// The shipped industry scene, played, in free-hunting mode, with a stag placed
// broadside to the player.
struct Range {
    test::Harness game = test::Harness::boot({.content = "content", .seed = 5});
    // Filled by the listener set up in the constructor, in the order the kills are reported.
    std::vector<KillFacts> kills;

    Range()
    {
        Constants::CurrentSelectedMode = GamePlayMode::FreeHunting;
        game.load_scene("Free Hunting");
        game.step();
        EXPECT_TRUE(game.click("Canvas/Instructions/Play"));
        Constants::EnemyCounter = 10;
        // The listener keeps this object's address, so a Range has to stay where it was built: a
        // copied or moved one would leave the kills going to the old object.
        KillFeed::listen(*game.find("Player"), [this](const KillFacts& k) { kills.push_back(k); });
        // The scene's own animals would otherwise be able to stop a round, add to the kills or
        // react to a shot.
        for (auto* a : engine::find_all<AnimalController>()) // only the stags the tests place
            engine::destroy(a->game_object());
        game.step();
    }

    engine::GameObject& stag(glm::vec3 at)
    {
        engine::Ref<engine::GameObject> s = engine::instantiate("Animals/Stag", {.position = at});
        EXPECT_TRUE(s);
        // Tests that need the stag to run have to switch its agent on again themselves.
        s->get_component<engine::NavAgent>()->set_enabled(false); // standing still
        s->transform().look_at(at + glm::vec3(1.0f, 0.0f, 0.0f)); // facing +X: broadside
        game.step();
        return *s;
    }
    engine::Transform& eye() { return game.find("Player/Eye")->transform(); }
    // Looked up on every call, so it follows whatever gun the rack has selected at that moment.
    engine::Gun& gun() { return *game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>()->selected(); }

    // One round aimed (for drop and wind) at the zone child `zone` of `animal`, or at
    // its centre; lets it land.
    void shoot_at(engine::GameObject& animal, const char* zone)
    {
        const engine::Transform* t = zone ? animal.transform().find(zone) : &animal.transform();
        const glm::vec3 target = t->position();
        // aim_for gives a direction from the eye, not a point, hence the eye's position is added
        // before looking at it. It is told only where the target is now, so a running animal gets
        // no lead.
        eye().look_at(eye().position() + gun().ballistics().aim_for(eye().position(), target));
        // Read before firing, so that the wait below ends on this round and not on an earlier one.
        const int landed = gun().shots_landed();
        // A fatal assertion returns from this helper only, and the test goes on after the call. It
        // also requires the helper to return void.
        ASSERT_TRUE(gun().fire());
        ASSERT_TRUE(game.step_until([&] { return gun().shots_landed() > landed; }, 5.0));
    }
};

TEST(VitalZones, TheZoneStruckWeighsTheDamageAndAVitalKillPays)
{
    struct Case {
        const char* zone; // the child aimed at; null: the middle of the box
        const char* counted;
        float hit_points_left; // of 100, after one 60-damage round from the rifle
        int bonus;
    };
    // The points left show each zone's weight on a 60-damage round: the heart counts four times
    // (100 - 240 = -140), the head three times (100 - 180 = -80) and the legs half (100 - 30 =
    // 70). Hit points are not held at zero, which is what makes the two fatal weights visible.
    const Case cases[] = {
        {"Heart", "heart", -140.0f, 25},
        {"Head", "head", -80.0f, 20},
        {"Legs", "legs", 70.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Range range;
        // Set once the range is up, so the set-up cannot change it. The heart then has to end at
        // 525, the head at 520 and the legs, which do not kill, at 500.
        engine::Prefs::set_int(PrefKeys::score, 500);
        engine::GameObject& stag = range.stag({2.0f, 1.0f, 30.0f});
        auto* hp = stag.get_component<HuntedCharacter>();
        range.shoot_at(stag, c.zone);
        EXPECT_EQ(hp->last_zone(), c.counted);
        EXPECT_NEAR(hp->hit_points, c.hit_points_left, 1e-3f);
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 500 + c.bonus);
        if (c.bonus > 0) {
            ASSERT_EQ(range.kills.size(), 1u);
            EXPECT_EQ(range.kills[0].zone, c.counted);
            EXPECT_TRUE(range.kills[0].vital);
            EXPECT_GT(range.kills[0].path.size(), 2u) << "a round's flight";
            EXPECT_GT(range.kills[0].time_of_flight, 0.1f);
            const std::string popup = range.game.find("Canvas/Gameplay/ZoneBonus")->get_component<engine::Text>()->text();
            // The popup carries the capitalised name, which here equals the child's name, while
            // the kill facts use the lower-case one: "Heart shot +25" against "heart".
            EXPECT_EQ(popup, std::string(c.zone) + " shot +" + std::to_string(c.bonus));
            range.game.run_for(3.0);
            EXPECT_EQ(range.game.find("Canvas/Gameplay/ZoneBonus")->get_component<engine::Text>()->text(), "");
        } else {
            EXPECT_TRUE(range.kills.empty());
        }
    }
}

TEST(VitalZones, AWoundedStagBoltsAndLeavesATrailToFollowUntilItIsFinished)
{
    Range range;
    engine::GameObject& stag = range.stag({2.0f, 1.0f, 30.0f});
    // The stag is placed with its agent off, and without it the stag could not run and leave a
    // trail.
    stag.get_component<engine::NavAgent>()->set_enabled(true);
    auto* wound = stag.get_component<Wound>();
    ASSERT_NE(wound, nullptr);
    // A leg hit leaves 70 of 100 points, so the stag is wounded but alive.
    range.shoot_at(stag, "Legs");
    EXPECT_TRUE(wound->is_wounded());
    EXPECT_EQ(wound->marks_left(), 1) << "a mark where it was hit";
    stag.get_component<engine::NavAgent>()->set_destination({20.0f, 0.0f, 30.0f}); // where it runs
    range.game.run_for(6.0);
    EXPECT_GT(stag.get_component<engine::NavAgent>()->speed, 3.0f) << "it bolts";
    EXPECT_GE(wound->marks_left(), 3) << "a trail as it runs";
    // Taken before the fatal round, so the comparison at the end also covers the hit itself:
    // neither the killing shot nor the second after it may change the number of marks.
    const int marks = wound->marks_left();
    // The 70 points left are far fewer than the 240 a heart hit takes.
    range.shoot_at(stag, "Heart");
    EXPECT_TRUE(stag.get_component<HuntedCharacter>()->is_dead());
    range.game.run_for(1.0);
    EXPECT_EQ(wound->marks_left(), marks) << "the trail ends with it";
}

TEST(VitalZones, ANameThatIsNoZoneIsReportedAndCountsAsTheBody)
{
    Range range;
    range.game.expect_error("'spleen' is not a zone");
    auto& o = range.game.engine().create_object("Odd");
    // The bad name is in place before the object's first frame, the one in which the test looks
    // for the report.
    o.add_component<VitalZone>().Zone = "spleen";
    range.game.step();
    EXPECT_TRUE(range.game.logged_error("'spleen' is not a zone"));
    VitalZone::Strike s;
    // A refused name returns false, yet the strike can still be used: it reads as the body at
    // weight 1, so a 60-damage round would take 60.
    EXPECT_FALSE(VitalZone::figures("spleen", s));
    EXPECT_EQ(s.zone, "body");
    EXPECT_FLOAT_EQ(s.multiplier, 1.0f);
}

TEST(ShotAlarm, AShotIsHeardWithinTheHearingRadiusNearerAnimalsFirst)
{
    Range range;
    // Measured from the origin, the three stags stand about 21, 100 and 200 m away, two inside the
    // hearing radius and one well outside it.
    engine::GameObject& near = range.stag({5.0f, 1.0f, 20.0f});
    engine::GameObject& far = range.stag({-5.0f, 1.0f, 100.0f});
    engine::GameObject& deaf = range.stag({0.0f, 1.0f, 200.0f}); // beyond the stag's 120 m
    // Not placed through stag(), so its agent is never switched off.
    engine::Ref<engine::GameObject> boar = engine::instantiate("Animals/Boar", {.position = glm::vec3(10.0f, 0.5f, 40.0f)});
    ASSERT_TRUE(boar);
    for (engine::GameObject* s : {&near, &far, &deaf})
        s->get_component<engine::NavAgent>()->set_enabled(true);
    range.game.run_for(1.2); // the stags know the player
    auto* n = near.get_component<AnimalController>();
    auto* f = far.get_component<AnimalController>();
    auto* d = deaf.get_component<AnimalController>();
    // Nothing is hit by a round fired straight up, so any reaction comes from hearing the shot and
    // not from a wound.
    range.eye().look_at(range.eye().position() + glm::vec3(0.0f, 1.0f, 0.0f)); // a shot into the sky
    ASSERT_TRUE(range.gun().fire());
    range.game.step();
    // A stag that is to hear the shot first has RunOnFire pending, and once that has run,
    // RunWithDelay. The near stag may already have reached the second stage after one frame, so
    // either is accepted.
    EXPECT_TRUE(n->is_invoking("RunOnFire") || n->is_invoking("RunWithDelay"));
    EXPECT_TRUE(f->is_invoking("RunOnFire"));
    EXPECT_FALSE(d->is_invoking("RunOnFire"));
    // This wait falls between the two delays: the near stag's RunOnFire has run by now while the
    // far one's is still pending, which shows that the delay grows with distance.
    range.game.run_for(0.3);
    EXPECT_TRUE(n->is_invoking("RunWithDelay")) << "the near stag has heard it";
    EXPECT_TRUE(f->is_invoking("RunOnFire")) << "the far one not yet";
    range.game.run_for(2.5);
    EXPECT_GT(near.get_component<engine::NavAgent>()->speed, 3.0f);
    EXPECT_GT(far.get_component<engine::NavAgent>()->speed, 3.0f);
    // The deaf stag also had its agent switched on, so its low speed means it was not alarmed, not
    // that it was unable to run.
    EXPECT_LT(deaf.get_component<engine::NavAgent>()->speed, 3.0f);
    // The boar is dangerous: it comes for the shooter instead of running away.
    range.game.run_for(2.0);
    const glm::vec3 player = range.game.find("Player")->transform().position();
    // Each animal is compared with its own starting distance: the boar has to be at least 5 m
    // nearer to the player, the stag at least 3 m farther away.
    EXPECT_LT(glm::distance(boar->transform().position(), player), glm::distance(glm::vec3(10.0f, 0.5f, 40.0f), player) - 5.0f);
    EXPECT_GT(glm::distance(near.transform().position(), player), glm::distance(glm::vec3(5.0f, 1.0f, 20.0f), player) + 3.0f)
        << "the stag runs away from the shot";
}

} // namespace
