// Guns on a weapon rack: owned guns only, ammunition and reloading, shots that
// damage what they hit by message, the aiming zoom.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/kit/character_damage.h"
#include "engine/kit/gun.h"
#include "engine/kit/touch_input.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Gun;
using engine::WeaponRack;

// Stands in for a game's own death step, which replaces the kit's: the listeners of onDie hear of
// the death because the override calls raise_on_die() itself.
class CountingTarget final : public engine::CharacterDamage {
public:
    int steps = 0;

protected:
    void death_step() override
    {
        ++steps;
        raise_on_die();
    }
};
ENGINE_REGISTER(CountingTarget, "Test.CountingTarget") { r.base<engine::CharacterDamage>(); }

// A target whose damage method takes no amount: every hit counts.
class OneShotTarget final : public engine::Behaviour {
public:
    int hits = 0;
    void ApplyDamage() { ++hits; }
};
// The shot finds its receiver by this registered name, so the string must match the message the
// gun sends. The method takes no amount, and the message must reach it all the same.
ENGINE_REGISTER(OneShotTarget, "Test.OneShotTarget") { r.method("ApplyDamage", &OneShotTarget::ApplyDamage); }

// Builds the chain Player, Eye, Rack and three guns, with the camera on the eye. The members are
// initialised in the order written, and each object is created under one made before it, so the
// order can't be changed freely.
class GunTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.frame_time = 0.1});
    engine::GameObject& player = game.engine().create_object("Player");
    engine::GameObject& eye = game.engine().create_object("Eye", &player.transform());
    engine::Camera& camera = eye.add_component<engine::Camera>();
    WeaponRack& rack = game.engine().create_object("Rack", &eye.transform()).add_component<WeaponRack>();
    std::vector<Gun*> guns;

    void SetUp() override
    {
        eye.set_tag("MainCamera");
        for (int i = 0; i < 3; ++i) {
            auto& g = game.engine().create_object("Gun" + std::to_string(i), &rack.transform()).add_component<Gun>();
            // Guns 0 and 2 are owned and 1 is not: the gap in the middle is what the selection
            // tests have to skip.
            g.owned = i != 1;
            // No wait between shots, so a test can fire several times within one frame; the test
            // of the interval sets its own.
            g.fire_interval = 0.0f;
            g.damage = 40.0f;
            guns.push_back(&g);
        }
        // The rack picks its first gun in this frame. Without it rack.selected() would have no gun
        // yet, and the tests use its result without a check.
        game.step();
    }

    // A box collider `distance` metres ahead of the player (the ray runs along +Z).
    engine::GameObject& target_at(float distance, const std::string& name = "Target")
    {
        auto& o = game.engine().create_object(name);
        o.transform().set_position({0.0f, 0.0f, distance});
        // The cube reaches 1 m to each side of its centre, so a target at 10 m is struck at 9 m.
        o.add_component<engine::BoxCollider>().size = glm::vec3(2.0f);
        return o;
    }
};

// An unowned gun (1) and an index outside the rack (7) are both refused and leave the selection as
// it was. Selecting also switches the guns' objects: the chosen one is active and the one before
// it is not.
TEST_F(GunTest, OnlyOwnedGunsCanBeSelected)
{
    EXPECT_EQ(rack.selected_index(), 0) << "the first owned gun at the start";
    EXPECT_FALSE(rack.select(1));
    EXPECT_EQ(rack.selected_index(), 0);
    EXPECT_FALSE(rack.select(7));
    EXPECT_TRUE(rack.select_next());
    EXPECT_EQ(rack.selected_index(), 2) << "skips the unowned gun";
    EXPECT_FALSE(guns[0]->game_object().active_self());
    EXPECT_TRUE(guns[2]->game_object().active_self());
    EXPECT_TRUE(rack.select_previous());
    EXPECT_EQ(rack.selected_index(), 0);
    EXPECT_FALSE(guns[1]->fire()) << "an unowned gun does not fire";
}

// The rack looks at ownership again in later frames, not just at its start, so a game may grant
// guns late. An index of -1 means that no gun is selected.
TEST_F(GunTest, RackSelectsAGunOnceTheGameSaysWhichAreOwned)
{
    auto& late = game.engine().create_object("Late rack").add_component<WeaponRack>();
    auto& g0 = game.engine().create_object("G0", &late.transform()).add_component<Gun>();
    auto& g1 = game.engine().create_object("G1", &late.transform()).add_component<Gun>();
    game.step();
    EXPECT_EQ(late.selected_index(), -1) << "nothing owned yet";
    g1.owned = true; // the mission grants its guns
    game.step();
    EXPECT_EQ(late.selected_index(), 1);
    g0.owned = true;
    // Taking away the selected gun moves the selection to the one still owned, again with the next
    // frame.
    g1.owned = false;
    game.step();
    EXPECT_EQ(late.selected_index(), 0);
}

// Hits of 40 bring 100 to 60, 20 and -20. The third one kills, and the fourth still counts as a
// shot but takes nothing from the dead, so the value stays at -20 and the death is counted once.
TEST_F(GunTest, ShotDamagesWhatItHitsAndSeveralHitsInAFrameKillOnce)
{
    auto& stag = target_at(10.0f);
    auto& damage = stag.add_component<CountingTarget>();
    damage.hit_points = 100.0f;
    int died = 0;
    damage.onDie.add_listener([&] { ++died; });
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(rack.fire());
    EXPECT_EQ(damage.steps, 1);
    EXPECT_EQ(died, 1);
    EXPECT_FLOAT_EQ(damage.hit_points, -20.0f);
    const Gun::Shot& shot = rack.selected()->last_shot();
    EXPECT_TRUE(shot.hit);
    EXPECT_EQ(shot.target.get(), &stag);
    EXPECT_NEAR(shot.distance, 9.0f, 1e-3f);
}

// The box is on the leg, but the damage method is on the lion above it. The message climbs from
// the collider to the first object that takes it, and the shot records that object as its target,
// not the leg.
TEST_F(GunTest, DamageReachesTheNearestParentThatTakesItAndNoArgumentReceivers)
{
    auto& lion = game.engine().create_object("Lion");
    lion.transform().set_position({0.0f, 0.0f, 20.0f});
    auto& ai = lion.add_component<OneShotTarget>();
    auto& limb = game.engine().create_object("Leg", &lion.transform());
    limb.add_component<engine::BoxCollider>();
    EXPECT_TRUE(rack.fire());
    EXPECT_EQ(ai.hits, 1);
    EXPECT_EQ(rack.selected()->last_shot().target.get(), &lion);
}

TEST_F(GunTest, ThePlayersOwnCollidersOnLayerTwoDoNotStopTheShot)
{
    player.set_layer(2);
    // This box surrounds the eye, where the ray starts, so it would be the first thing in the way
    // if its layer were not left out.
    player.add_component<engine::BoxCollider>().size = glm::vec3(1.0f, 2.0f, 1.0f);
    auto& deer = target_at(15.0f, "Deer");
    auto& damage = deer.add_component<CountingTarget>();
    EXPECT_TRUE(rack.fire());
    EXPECT_EQ(rack.selected()->last_shot().target.get(), &deer);
    // The hit points are left at their starting 100, so one shot of 40 leaves 60.
    EXPECT_FLOAT_EQ(damage.hit_points, 60.0f);
}

TEST_F(GunTest, ShotIntoEmptySpaceHitsNothingButUsesARound)
{
    Gun& gun = *rack.selected();
    const int before = gun.ammo_in_magazine;
    EXPECT_TRUE(rack.fire());
    EXPECT_FALSE(gun.last_shot().hit);
    EXPECT_EQ(gun.ammo_in_magazine, before - 1);
    auto& behind = game.engine().create_object("Behind");
    behind.transform().set_position({0.0f, 0.0f, -10.0f});
    behind.add_component<engine::BoxCollider>();
    EXPECT_TRUE(rack.fire());
    EXPECT_FALSE(gun.last_shot().hit);
}

// The mouse and touch controls act on the same state: a right click starts aiming and the touch
// button then ends it, since each press toggles.
TEST_F(GunTest, PlayerControlsFireAndAimTheSelectedGun)
{
    Gun& gun = *rack.selected();
    const int before = gun.ammo_in_magazine;
    game.input().tap_key(engine::Key::Mouse0);
    game.step();
    EXPECT_EQ(gun.ammo_in_magazine, before - 1) << "the left button fires";
    game.run_for(1.0);
    engine::TouchInput::tap_button("Fire");
    game.step();
    EXPECT_EQ(gun.ammo_in_magazine, before - 2) << "so does the touch fire button";
    game.input().tap_key(engine::Key::Mouse1);
    game.step();
    EXPECT_TRUE(gun.is_aiming());
    engine::TouchInput::tap_button("Aim");
    game.step();
    EXPECT_FALSE(gun.is_aiming());
    // An empty button name turns off the rack's own firing, the left mouse button included, so the
    // round count must not move after the click.
    rack.fire_button.clear();
    game.run_for(1.0);
    game.input().tap_key(engine::Key::Mouse0);
    game.step();
    EXPECT_EQ(gun.ammo_in_magazine, before - 2) << "a rack without controls leaves firing to the game";
}

// Follows the rounds through two reloads: 2 loaded and 3 spare, then 2 and 1, then 1 and 0. The
// second reload takes what is left instead of failing, and with no spare rounds an empty gun
// starts no reload.
TEST_F(GunTest, EmptyMagazineReloadsFromSpareAmmunition)
{
    Gun& gun = *rack.selected();
    gun.magazine_size = 2;
    gun.ammo_in_magazine = 2;
    gun.spare_ammo = 3;
    gun.reload_seconds = 1.0f;
    EXPECT_FALSE(gun.reload()) << "full magazine";
    EXPECT_TRUE(gun.fire());
    EXPECT_TRUE(gun.fire());
    EXPECT_TRUE(gun.is_reloading()) << "the last round starts a reload";
    EXPECT_FALSE(gun.fire());
    // A little more than the 1 s reload, so that rounding in the sum of 0.1 s frames can't leave
    // it unfinished.
    game.run_for(1.05);
    EXPECT_FALSE(gun.is_reloading());
    EXPECT_EQ(gun.ammo_in_magazine, 2);
    EXPECT_EQ(gun.spare_ammo, 1);
    gun.fire();
    gun.fire();
    game.run_for(1.05);
    EXPECT_EQ(gun.ammo_in_magazine, 1);
    EXPECT_EQ(gun.spare_ammo, 0);
    gun.fire();
    EXPECT_FALSE(gun.fire());
    EXPECT_FALSE(gun.is_reloading()) << "nothing left to load";
    // Added rounds go to the spare count, not straight into the magazine.
    gun.add_spare_ammo(3);
    EXPECT_EQ(gun.spare_ammo, 3);
}

// Two separate rules: a shot within 0.5 s of the last is refused, and a reload does not go on
// after its gun is put away, even if the gun is taken out again in the same frame.
TEST_F(GunTest, FireIntervalAndPuttingAwayAbandonsAReload)
{
    Gun& gun = *rack.selected();
    gun.fire_interval = 0.5f;
    EXPECT_TRUE(gun.fire());
    EXPECT_FALSE(gun.fire());
    game.run_for(0.55);
    EXPECT_TRUE(gun.fire());
    gun.ammo_in_magazine = 0;
    gun.reload();
    rack.select(2);
    rack.select(0);
    EXPECT_FALSE(gun.is_reloading());
}

// The zoom takes effect inside the call, with no frame needed. The gun must give back the camera's
// own 60 degrees both when aiming is switched off and when it is put away while aimed.
TEST_F(GunTest, AimingZoomsTheCameraAndPuttingAwayRestoresIt)
{
    camera.field_of_view = 60.0f;
    guns[0]->zoom_field_of_view = 15.0f;
    rack.toggle_aiming();
    EXPECT_FLOAT_EQ(camera.field_of_view, 15.0f);
    rack.toggle_aiming();
    EXPECT_FLOAT_EQ(camera.field_of_view, 60.0f);
    rack.set_aiming(true);
    rack.select(2);
    EXPECT_FLOAT_EQ(camera.field_of_view, 60.0f);
    EXPECT_FALSE(guns[0]->is_aiming());
}

// The rack announces each change of the selected gun's aim once, whatever caused it:
// the aim control, a call, or a gun put away while aimed.
TEST_F(GunTest, RackAnnouncesEveryChangeOfAimOnce)
{
    std::vector<bool> heard;
    rack.onAim.add_listener([&](const bool& aiming) { heard.push_back(aiming); });
    game.input().tap_key(engine::Key::Mouse1);
    game.step();
    // A second frame with no new input: an aim announced again each frame would leave an extra
    // entry in the list.
    game.step();
    EXPECT_EQ(heard, (std::vector<bool> {true})) << "the right button aims";
    game.input().tap_key(engine::Key::Mouse1);
    game.step();
    EXPECT_EQ(heard, (std::vector<bool> {true, false}));
    rack.set_aiming(true);
    game.step();
    // Nobody asks for the aim to end here, yet it does, because the gun leaves the hand; listeners
    // must hear that false as well.
    rack.select(2); // the aimed gun is put away
    game.step();
    game.step();
    EXPECT_EQ(heard, (std::vector<bool> {true, false, true, false}));
}

} // namespace
