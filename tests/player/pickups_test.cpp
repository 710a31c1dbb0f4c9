// The mission set-up: the scene's play mode, the environment, arming exactly the
// owned guns from the store, the wave bonuses; the edge-climb and pick-up triggers.
#include "engine/core/game_object.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/physics/collider.h"
#include "engine/prefs/pref_store.h"
#include "player/enviro_active.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Checks how stored purchases turn into owned guns when a mission scene loads, and what the set-up
// component then does with ammunition and health bonuses. Most tests go through boot, which fills
// the preferences before loading the scene, and then read the guns through the rack. The Broken
// scene has parts left out, to show that each gap is logged while the remaining work goes on. The
// last tests move objects or let time pass to fire the triggers. The order of this array matters:
// a gun's position is also the number in its preference key.
const char* const guns[] = {"Pistol", "Rifle", "Shotgun", "Launcher"};

test::Harness boot(const std::string& scene, const std::map<int, int>& stored = {})
{
    auto game = test::Harness::boot({.content = "tests/fixtures/pickups", .seed = 3});
    // The values must be stored before load_scene, because the guns are armed from them as the
    // scene starts.
    for (auto [index, value] : stored)
        engine::Prefs::set_int(PrefKeys::Ar(index), value);
    game.load_scene(scene);
    game.step();
    return game;
}

// The rack keeps only the selected gun's object active, so look guns up through it.
engine::Gun& gun(test::Harness& game, int index)
{
    // A missing child throws with its name, which ends the test there instead of going on with a
    // null pointer.
    engine::Transform* child = game.find("Player/Rack")->transform().find(guns[index]);
    if (!child)
        throw std::runtime_error(std::string("no rack child ") + guns[index]);
    return *child->game_object().get_component<engine::Gun>();
}

std::vector<bool> owned(test::Harness& game)
{
    // Filled in index order, so the result compares directly with the expected flags of a case.
    std::vector<bool> out;
    for (int k = 0; k < 4; ++k)
        out.push_back(gun(game, k).owned);
    return out;
}

} // namespace

TEST(EnviroActive, ArmsExactlyTheGunsWhoseKeyHoldsTheirIndex)
{
    struct Case {
        const char* what;
        std::map<int, int> stored; // "Ar" + index -> value
        std::vector<bool> owned;
    };
    // A gun is owned only if its key holds its own index. With {1, 2}, {2, 2} and {3, 1} stored,
    // just key 2 matches, so gun 2 joins gun 0, which is owned without any key.
    const Case cases[] = {
        {"nothing stored: gun 0 only", {}, {true, false, false, false}},
        {"bought 1 and 3", {{1, 1}, {3, 3}}, {true, true, false, true}},
        {"only the gun's own index counts", {{1, 2}, {2, 2}, {3, 1}}, {true, false, true, false}},
        {"keys past the rack are ignored", {{4, 4}, {7, 7}}, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = boot("Mission", c.stored);
        EXPECT_EQ(owned(game), c.owned);
        // Buying guns does not change the selection; the rack starts on gun 0 in every case.
        EXPECT_EQ(game.find("Player/Rack")->get_component<engine::WeaponRack>()->selected_index(), 0);
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(EnviroActive, TheScenesModeReplacesTheMenusAndTheEnvironmentComesOn)
{
    // The boot helper is not used, since the mode has to be set between booting and loading. No
    // step follows either: the results must hold as soon as load_scene returns.
    auto game = test::Harness::boot({.content = "tests/fixtures/pickups", .seed = 3});
    Constants::CurrentSelectedMode = GamePlayMode::ContractKilling; // chosen in the menus
    game.load_scene("Mission");
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::FreeHunting);
    ASSERT_NE(game.find("Environment"), nullptr);
    EXPECT_EQ(EnviroActive::This.get(), game.find("Setup")->get_component<EnviroActive>());
}

TEST(EnviroActive, BonusesGoToThePlayerUncappedAndToOwnedGunsOnly)
{
    // Key 3 holds 2, not its own index, so guns 0 and 2 are owned while 1 and 3 must get no
    // ammunition.
    auto game = boot("Mission", {{2, 2}, {3, 2}});
    engine::GameObject& setup = *game.find("Setup");
    std::vector<int> before;
    for (int k = 0; k < 4; ++k)
        before.push_back(gun(game, k).spare_ammo);

    // Called by name, as content binds them.
    EXPECT_EQ(setup.send_message("AddAmmo", 3), 1);
    EXPECT_EQ(gun(game, 0).spare_ammo, before[0] + 3);
    EXPECT_EQ(gun(game, 1).spare_ammo, before[1]);
    EXPECT_EQ(gun(game, 2).spare_ammo, before[2] + 3);
    EXPECT_EQ(gun(game, 3).spare_ammo, before[3]);

    auto* player = game.find("Player")->get_component<engine::FirstPersonPlayer>();
    // Starting at the maximum makes the bonus of 3 go past it. The check is repeated after a step
    // to show that the player's own update does not pull the points back.
    ASSERT_EQ(player->hit_points, player->max_hit_points);
    EXPECT_EQ(setup.send_message("Addhealth", 3), 1);
    EXPECT_FLOAT_EQ(player->hit_points, player->max_hit_points + 3.0f);
    game.step();
    EXPECT_FLOAT_EQ(player->hit_points, player->max_hit_points + 3.0f);

    // A huge bonus stops at the largest count instead of wrapping round.
    setup.get_component<EnviroActive>()->AddAmmo(std::numeric_limits<int>::max());
    EXPECT_EQ(gun(game, 0).spare_ammo, std::numeric_limits<int>::max());
}

TEST(EnviroActive, MissingContentIsReportedAndTheRestStillHappens)
{
    // Key 1 makes the Rifle owned. It has to be armed although the rack child before it has no
    // Gun, so one bad child must not end the loop.
    auto game = boot("Broken", {{1, 1}});
    EXPECT_TRUE(game.logged_error("rack child 0 (Rack/Holster) has no Gun"));
    EXPECT_TRUE(game.find("Rack")->transform().find("Rifle")->game_object().get_component<engine::Gun>()->owned);
    EXPECT_TRUE(game.logged_error("no environment (enviro) to switch on"));
    EXPECT_TRUE(game.logged_error("no weapon rack (wapon) to arm"));
    // The one created last is `This`, and its mode wins.
    EXPECT_EQ(EnviroActive::This.get(), game.find("Bare")->get_component<EnviroActive>());
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::ContractKilling);

    // The two set-ups lack different things: this one has a rack but no player, while Bare has no
    // rack.
    auto* setup = game.find("Setup")->get_component<EnviroActive>();
    setup->Addhealth(3);
    EXPECT_TRUE(game.logged_error("Addhealth has no player (fpsplayer)"));
    setup->AddAmmo(3);
    // 20 spare rounds plus the bonus of 3; the child without a Gun is passed over here too.
    EXPECT_EQ(game.find("Rack")->transform().find("Rifle")->game_object().get_component<engine::Gun>()->spare_ammo, 23);
    game.find("Bare")->get_component<EnviroActive>()->AddAmmo(3);
    EXPECT_TRUE(game.logged_error("AddAmmo has no weapon rack (wapon)"));
}

TEST(EdgeClimbTriggerActivate, AnyColliderEnteringSwitchesTheOtherTriggerOn)
{
    auto game = boot("Mission");
    auto* ledge = game.find("Ledge")->get_component<engine::BoxCollider>();
    // Frames pass with the climber still outside, so the ledge collider is seen to stay off until
    // something enters.
    game.step(3);
    EXPECT_FALSE(ledge->enabled());

    engine::GameObject& climber = *game.find("Climber"); // untagged: any collider counts
    // Placing the climber inside the trigger counts as an entry once physics has run, hence the
    // steps before the check.
    climber.transform().set_position({-10.0f, 1.0f, 0.0f});
    game.step(2);
    EXPECT_TRUE(ledge->enabled());

    // Leaving does not switch it off again.
    climber.transform().set_position({-20.0f, 1.0f, 0.0f});
    game.step(2);
    EXPECT_TRUE(ledge->enabled());
}

TEST(EdgeClimbTriggerActivate, WithoutATriggerToSwitchAnEntryIsReported)
{
    auto game = boot("Broken");
    // The scene's other broken parts report themselves too.
    for (const char* other : {"no environment (enviro) to switch on", "(Rack/Holster) has no Gun", "no weapon rack (wapon) to arm"})
        game.expect_error(other);
    // Nothing is moved here; the scene itself brings Climber into the trigger within these first
    // frames.
    game.step(2);
    EXPECT_TRUE(game.logged_error("no trigger (triggerToActivate) to switch on when Climber entered"));
}

TEST(PickUpTrigger, LogsTheNameOfWhatLandsOnIt)
{
    auto game = boot("Mission");
    // Checked before the crate lands, so the later match must come from the landing and not from
    // loading the scene.
    EXPECT_FALSE(game.logged("SupplyCrate"));
    game.run_for(2.0);
    EXPECT_TRUE(game.logged("SupplyCrate"));
    EXPECT_EQ(game.error_count(), 0u);
}
