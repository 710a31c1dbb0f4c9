// The kill cam on the shipped desert mission: which kills it replays, what it changes
// while it plays (the view, the HUD, the player's hold on the world, game time), and
// that its end, a skip, a key, a pause or the end of the mission put everything back.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/media/camera.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "mission/gui_controller.h"
#include "mission/hunted_character.h"
#include "mission/kill_cam.h"
#include "mission/kill_facts.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

enum class Asked { Yes, No };

// The first story level of a hunting scene, Play pressed.
test::Harness boot(Asked asked = Asked::Yes, const std::string& scene = "Desert Hunting")
{
    std::map<std::string, std::string> values{{"device.memory_mb", "4096"}};
    if (asked == Asked::Yes)
        values["game.kill_cam"] = "on";
    auto game = test::Harness::boot({.content = "content", .seed = 3, .values = values});
    Constants::currentlevel = 1;
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    if (scene != "Desert Hunting")
        Constants::Key_ModeSelection = Constants::Key_LevelLockIndustry;
    game.load_scene(scene);
    game.step();
    EXPECT_TRUE(game.click("Canvas/Instructions/Play"));
    game.run_for(0.5);
    return game;
}

KillFacts kill(const char* zone, float distance)
{
    KillFacts k;
    k.animal = "STAG";
    k.zone = zone;
    k.vital = std::string(zone) == "heart" || std::string(zone) == "lungs" || std::string(zone) == "head";
    k.distance = distance;
    k.start = {0.0f, 1.6f, 0.0f};
    k.impact = {0.0f, 1.0f, distance};
    k.path = {k.start, {0.0f, 1.5f, distance / 2.0f}, k.impact};
    k.time_of_flight = distance / 800.0f;
    return k;
}

KillCam& cam() { return *engine::find_first<KillCam>(); }

// Publishes the kill and lets the frame run in which the replay starts.
void replay(test::Harness& game, const KillFacts& k)
{
    KillFeed::publish(k);
    game.step();
}

bool hud_drawn(test::Harness& game) { return game.find("Canvas")->get_component<engine::Canvas>()->enabled(); }

TEST(KillCam, ReplaysVitalAndLongKillsWithTheirCaption)
{
    struct Case {
        const char* zone;
        float distance;
        const char* caption; // "" when it is not replayed
    };
    const Case cases[] = {
        {"heart", 20.0f, "Heart shot, 20 m"},
        {"lungs", 35.0f, "Lung shot, 35 m"},
        {"head", 35.4f, "Head shot, 35 m"},
        {"body", 75.0f, "Long shot, 75 m"},
        {"legs", 60.0f, "Long shot, 60 m"},
        {"body", 59.0f, ""},
        {"legs", 12.0f, ""},
        {"body", std::numeric_limits<float>::quiet_NaN(), ""},
    };
    auto game = boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.distance));
        replay(game, kill(c.zone, c.distance));
        EXPECT_EQ(cam().playing(), *c.caption != '\0');
        if (cam().playing()) {
            EXPECT_EQ(game.find("KillCam/Overlay/Caption")->get_component<engine::Text>()->text(), c.caption);
            cam().Skip();
        }
        game.step();
    }
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(KillCam, TakesTheViewAndHoldsThePlayerUntilAClickOnSkip)
{
    auto game = boot();
    engine::Camera* eye = engine::Camera::main();
    ASSERT_NE(eye, nullptr);
    engine::Transform& player = game.find("Player")->transform();
    engine::WeaponRack& rack = *game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>();
    const int fired = rack.selected()->shots_fired();

    replay(game, kill("heart", 40.0f));
    ASSERT_TRUE(cam().playing());
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.2f);
    EXPECT_EQ(engine::Camera::main(), cam().View.get()) << "the replay's camera is the main camera";
    EXPECT_FALSE(hud_drawn(game));
    const glm::vec3 riding = cam().View->transform().position();
    EXPECT_LT(riding.z, 40.0f) << "the camera rides the round towards the animal";

    // Walking, looking and firing do nothing to the world meanwhile.
    const glm::vec3 stood = player.position();
    const glm::quat facing = player.rotation();
    game.hold_key(engine::Key::W);
    game.look(300.0f, 0.0f);
    game.key(engine::Key::R);
    game.step(10);
    game.release_key(engine::Key::W);
    EXPECT_TRUE(cam().playing());
    EXPECT_LT(glm::length(player.position() - stood), 1e-3f);
    EXPECT_GT(std::abs(glm::dot(player.rotation(), facing)), 0.99999f) << "the view did not turn";
    EXPECT_GT(glm::length(cam().View->transform().position() - riding), 1.0f) << "the camera moved along the flight";

    ASSERT_TRUE(game.click("KillCam/Overlay/Skip"));
    game.step();
    EXPECT_FALSE(cam().playing());
    EXPECT_EQ(rack.selected()->shots_fired(), fired) << "the skip's click fired nothing";
    EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_EQ(engine::Camera::main(), eye);
    EXPECT_TRUE(hud_drawn(game));
    EXPECT_FALSE(cam().Overlay->active_self());
    EXPECT_TRUE(game.find("Player")->get_component<engine::FirstPersonPlayer>()->enabled());
    EXPECT_TRUE(rack.enabled());
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(KillCam, BothHuntingScenesReplayWithTheirHudAway)
{
    for (const char* scene : {"Desert Hunting", "Free Hunting"}) {
        SCOPED_TRACE(scene);
        auto game = boot(Asked::Yes, scene);
        engine::Camera* eye = engine::Camera::main();
        replay(game, kill("heart", 80.0f));
        ASSERT_TRUE(cam().playing());
        EXPECT_EQ(engine::Camera::main(), cam().View.get());
        EXPECT_FALSE(hud_drawn(game));
        EXPECT_TRUE(game.click("KillCam/Overlay/Skip"));
        game.step();
        EXPECT_FALSE(cam().playing());
        EXPECT_EQ(engine::Camera::main(), eye);
        EXPECT_TRUE(hud_drawn(game));
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(KillCam, EndsByItselfOnAKeyOrAPauseAndTheMissionClockOnlySlows)
{
    auto game = boot();
    const int before = GUI_Controller::This->timeCount;
    replay(game, kill("lungs", 30.0f));
    const double replay_seconds = cam().FlightSeconds + cam().ImpactSeconds;
    game.run_for(replay_seconds - 0.2);
    EXPECT_TRUE(cam().playing());
    game.run_for(0.4);
    EXPECT_FALSE(cam().playing()) << "the replay runs out in real time";
    EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
    // Three real seconds at a fifth of the pace: the clock lost at most one second.
    EXPECT_GE(GUI_Controller::This->timeCount, before - 1);

    // Space and Enter skip it.
    for (engine::Key key : {engine::Key::Space, engine::Key::Enter}) {
        replay(game, kill("lungs", 30.0f));
        ASSERT_TRUE(cam().playing());
        game.key(key);
        game.step();
        EXPECT_FALSE(cam().playing());
        EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
        EXPECT_TRUE(hud_drawn(game));
    }

    // Escape opens the pause menu as ever: the replay is over and the pause keeps its stop.
    replay(game, kill("lungs", 30.0f));
    ASSERT_TRUE(cam().playing());
    game.key(engine::Key::Escape);
    game.step(3);
    EXPECT_FALSE(cam().playing());
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_NE(engine::Camera::main(), cam().View.get());
    EXPECT_TRUE(hud_drawn(game));
    EXPECT_TRUE(game.find("Player")->get_component<engine::FirstPersonPlayer>()->enabled());
}

TEST(KillCam, AReplayOfTheLastKillGivesWayToTheEndMenu)
{
    auto game = boot();
    // Every kill qualifies, and the replay outlasts the level's clear (three seconds of
    // game time after the last kill, fifteen real ones in slow motion).
    cam().LongRange = 0.0f;
    cam().ImpactSeconds = 30.0f;
    for (int frame = 0; frame < 1200 && Constants::EnemyCounter > 0; ++frame) {
        if (!cam().playing())
            for (auto* animal : engine::find_all<HuntedCharacter>())
                if (!animal->is_dead() && Constants::EnemyCounter > 1)
                    animal->apply_damage(1000.0f);
        if (Constants::EnemyCounter == 1 && !cam().playing())
            for (auto* animal : engine::find_all<HuntedCharacter>())
                if (!animal->is_dead()) {
                    animal->apply_damage(1000.0f);
                    break;
                }
        game.step();
    }
    ASSERT_EQ(Constants::EnemyCounter, 0);
    ASSERT_TRUE(cam().playing()) << "the last kill is replayed";
    game.run_for(16.0);
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f) << "the end menu stopped time";
    EXPECT_FALSE(cam().playing());
    EXPECT_TRUE(hud_drawn(game));
    EXPECT_NE(engine::Camera::main(), cam().View.get());
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(KillCam, ASlowDeathTheKillSetOffEndsWithTheReplay)
{
    auto game = boot();
    cam().LongRange = 0.0f; // the kill below comes from no gun, at no distance
    HuntedCharacter* stag = nullptr;
    ASSERT_TRUE(game.step_until([&] {
        for (auto* animal : engine::find_all<HuntedCharacter>())
            if (!animal->is_dead())
                stag = animal;
        return stag != nullptr;
    }));
    // The kill's own slow death (the Slow-Mo setting) is longer than the replay.
    stag->slow_motion_chance = 1.0f;
    stag->slow_motion_seconds = 5.0f;
    stag->apply_damage(1000.0f);
    game.step();
    ASSERT_TRUE(cam().playing());
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.2f);
    game.run_for(cam().FlightSeconds + cam().ImpactSeconds + 0.1);
    EXPECT_FALSE(cam().playing());
    EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
    game.run_for(3.0); // past the slow death's end: nothing puts its pace back
    EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(KillCam, NotInARunThatDidNotAskNorWhenThePlayerTurnedItOff)
{
    {
        auto game = boot(Asked::No);
        EXPECT_FALSE(KillCam::runs_show());
        replay(game, kill("heart", 90.0f));
        EXPECT_FALSE(cam().playing());
    }
    auto game = boot();
    engine::Prefs::set_int(PrefKeys::KillCam, 0);
    replay(game, kill("heart", 90.0f));
    EXPECT_FALSE(cam().playing());
}

} // namespace
