// The weapon shop: opening on weapon 0, which list prices and ownership come from,
// buying, stepping the sniper models, and leaving the shop.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menus/gun_selection.h"
#include "mission/gui_controller.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Opens the weapon shop on a small fixture in a chosen game mode with a given number of coins,
// then works it by clicks or by direct calls. Mode and coins are written after the boot and before
// the scene loads, so the shop finds them when it sets itself up. Results are read in three
// places: the widgets, the stored preferences and the static Constants. Tests that need other
// stored values before opening boot the fixture themselves.
test::Harness open_shop(GamePlayMode mode, int coins = 0)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/weapon_shop", .seed = 3});
    Constants::CurrentSelectedMode = mode;
    engine::Prefs::set_int(PrefKeys::score, coins);
    game.load_scene("WeaponSelection");
    game.step();
    return game;
}

// Looks the component up on each call, so nothing is held from one booted game to the next. A
// scene with a shop must be loaded, as the result is dereferenced unchecked.
Gun_Selection& shop() { return *engine::find_first<Gun_Selection>(); }

// Reads the shop's widgets by path from the root, hidden ones included.
struct ShopView {
    // Held by reference, so the view must not outlive the game it reads.
    test::Harness& game;
    // Finds the root by name and walks down from its transform. "Canvas/Buy/Price" is split into
    // the root "Canvas" and the rest "Buy/Price". Null comes back when either part is missing.
    engine::GameObject* object(const std::string& path)
    {
        // Without a slash this is npos, so the substr below yields the whole path and the root
        // itself is returned.
        const size_t slash = path.find('/');
        engine::GameObject* root = game.find(path.substr(0, slash));
        if (!root || slash == std::string::npos)
            return root;
        engine::Transform* t = root->transform().find(path.substr(slash + 1));
        return t ? &t->game_object() : nullptr;
    }
    // As a missing text yields a message with its path, a wrong path shows up as a readable
    // mismatch.
    std::string text(const std::string& path)
    {
        engine::GameObject* o = object(path);
        engine::Text* t = o ? o->get_component<engine::Text>() : nullptr;
        return t ? t->text() : "<no text at " + path + ">";
    }
    // Looks at the object's own active flag and not at its parents', so a child of a hidden parent
    // can still count as shown.
    bool shown(const std::string& path)
    {
        engine::GameObject* o = object(path);
        return o && o->active_self();
    }
    // Reads whether the button accepts a press, not whether it is visible. Canvas/Continue must
    // exist.
    bool can_continue() { return object("Canvas/Continue")->get_component<engine::Button>()->interactable(); }
};

} // namespace

TEST(Gun_Selection, OpensOnWeaponZeroOwnedFromTheStart)
{
    auto game = open_shop(GamePlayMode::Story, 250);
    ShopView view{game};
    EXPECT_TRUE(view.shown("Canvas/ARBottom"));
    EXPECT_EQ(view.text("Canvas/Coins"), "$250");
    EXPECT_EQ(Constants::currentcar, 0);
    EXPECT_FALSE(view.shown("Canvas/PriceTag"));
    EXPECT_FALSE(view.shown("Canvas/Buy"));
    EXPECT_TRUE(view.can_continue());
    EXPECT_EQ(view.text("Canvas/Name"), "start name"); // an owned weapon leaves the name as it was
    // The Buy button is hidden for an owned weapon, yet the price text beneath it can still be
    // read and holds 0.
    EXPECT_EQ(view.text("Canvas/Buy/Price"), "0");
    // Models, marker and stats of the rifle list.
    EXPECT_TRUE(view.shown("Canvas/Rifles/Rifle0"));
    EXPECT_FALSE(view.shown("Canvas/Rifles/Rifle1"));
    EXPECT_TRUE(view.shown("Canvas/Stats/Stats0"));
    EXPECT_TRUE(view.shown("Canvas/WeaponButtons/Weapon0/Marker"));
    EXPECT_FALSE(view.shown("Canvas/WeaponButtons/Weapon1/Marker"));
    EXPECT_EQ(view.text("Canvas/Zoom"), "-2x");
    EXPECT_EQ(view.text("Canvas/Power"), "-40");
    EXPECT_EQ(view.text("Canvas/Stability"), "-60");
    EXPECT_EQ(game.error_count(), 0u);

    // Weapon 1 is not owned yet, so the same widgets must switch over: price tag and Buy appear,
    // and Continue is blocked.
    ASSERT_TRUE(game.click("Canvas/Select1"));
    EXPECT_TRUE(view.shown("Canvas/PriceTag"));
    EXPECT_TRUE(view.shown("Canvas/Buy"));
    EXPECT_FALSE(view.can_continue());
    EXPECT_EQ(view.text("Canvas/PriceTag/Price"), "$500");
}

TEST(Gun_Selection, OpeningAlwaysShowsWeaponZero)
{
    // Boots by hand because the stored choice has to be in place before the scene loads.
    auto game = test::Harness::boot({.content = "tests/fixtures/weapon_shop", .seed = 3});
    engine::Prefs::set_int(PrefKeys::Sniper(2), 2);
    // Weapon 2 is set both as the stored gun and as the current one. A shop that reopened on the
    // last choice would show Rifle2; opening must overwrite both values with 0.
    engine::Prefs::set_int(PrefKeys::Gun, 2);
    Constants::currentcar = 2;
    game.load_scene("WeaponSelection");
    game.step();
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Gun), 0);
    EXPECT_EQ(Constants::currentcar, 0);
    EXPECT_TRUE(ShopView{game}.shown("Canvas/Rifles/Rifle0"));
    EXPECT_FALSE(ShopView{game}.shown("Canvas/Rifles/Rifle2"));
}

// Weapon 1 costs $500 as Falcon in the Story and FreeHunting modes, and $300 as Marksman in the
// other three. The zoom value and the visible model are the same in all five, since they do not
// follow the mode.
TEST(Gun_Selection, PricesAndOwnershipFollowTheModesList)
{
    struct Case {
        GamePlayMode mode;
        std::string owned_key; // the key that owns weapon 1 in this mode
        std::string other_key; // the other list's key, which must not
        std::string price;
        std::string name;
    };
    const Case cases[] = {
        {GamePlayMode::Story, PrefKeys::Sniper(1), PrefKeys::Ar(1), "$500", "Falcon"},
        {GamePlayMode::FreeHunting, PrefKeys::Sniper(1), PrefKeys::Ar(1), "$500", "Falcon"},
        {GamePlayMode::ContractKilling, PrefKeys::Ar(1), PrefKeys::Sniper(1), "$300", "Marksman"},
        {GamePlayMode::Zombie, PrefKeys::Ar(1), PrefKeys::Sniper(1), "$300", "Marksman"},
        {GamePlayMode::EndlessRunning, PrefKeys::Ar(1), PrefKeys::Sniper(1), "$300", "Marksman"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto game = open_shop(c.mode);
        ShopView view{game};
        // Owning the weapon under the other list's key must not unlock it: in Story, a stored
        // Ar(1) still leaves Continue blocked.
        engine::Prefs::set_int(c.other_key, 1);
        shop().SelectByIndex(1);
        EXPECT_EQ(view.text("Canvas/PriceTag/Price"), c.price);
        EXPECT_EQ(view.text("Canvas/Name"), c.name);
        EXPECT_EQ(view.text("Canvas/Zoom"), "-4x"); // stats always from the rifle list
        EXPECT_TRUE(view.shown("Canvas/Rifles/Rifle1"));
        EXPECT_FALSE(view.shown("Canvas/Rifles/Rifle0"));
        EXPECT_FALSE(view.can_continue());

        engine::Prefs::set_int(c.owned_key, 1);
        // The key was written straight to the preferences, past the shop, so the shown weapon has
        // to be checked again. Once it is found to be owned, it also becomes the stored gun.
        shop().CheckCarUnlock();
        EXPECT_TRUE(view.can_continue());
        EXPECT_FALSE(view.shown("Canvas/Buy"));
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Gun), 1);
    }
}

TEST(Gun_Selection, BuyingSpendsTheCoinsOnlyWhenThereAreEnough)
{
    {
        // One coin short of the $500 price: the press is accepted, but coins, ownership and
        // widgets stay as they were.
        auto game = open_shop(GamePlayMode::Story, 499);
        ShopView view{game};
        shop().SelectByIndex(1);
        ASSERT_TRUE(game.click("Canvas/Buy"));
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 499);
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Sniper(1)), 0);
        EXPECT_EQ(view.text("Canvas/Coins"), "$499");
        EXPECT_TRUE(view.shown("Canvas/Buy"));
        EXPECT_FALSE(view.can_continue());
        // The click sound belongs to the press and is heard even when the purchase is refused.
        EXPECT_TRUE(game.find("Menus/Click")->get_component<engine::AudioSource>()->is_playing());
    }
    {
        // Exactly the price is enough and leaves a balance of 0.
        auto game = open_shop(GamePlayMode::Story, 500);
        ShopView view{game};
        shop().SelectByIndex(1);
        ASSERT_TRUE(game.click("Canvas/Buy"));
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 0);
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Sniper(1)), 1);
        // Only the key of the mode's own list is written; the other list still lacks the weapon.
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Ar(1)), 0);
        // A balance of zero is written without the dollar sign, unlike "$499" or "$50".
        EXPECT_EQ(view.text("Canvas/Coins"), "0");
        EXPECT_FALSE(view.shown("Canvas/Buy"));
        EXPECT_FALSE(view.shown("Canvas/PriceTag"));
        EXPECT_TRUE(view.can_continue());
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Gun), 1);
        // A later visit still owns it, and the rewarded-video refresh shows the balance.
        engine::Prefs::set_int(PrefKeys::score, 50);
        shop().ReloadCoins();
        EXPECT_EQ(view.text("Canvas/Coins"), "$50");
    }
}

// With three weapons the valid indices are 0 to 2. Index 3, one past the end, wraps to 0, while -1
// and 4 are reported and leave the current weapon alone.
TEST(Gun_Selection, SelectByIndexWrapsAtTheEndAndRejectsOtherIndices)
{
    auto game = open_shop(GamePlayMode::ContractKilling);
    shop().SelectByIndex(2);
    EXPECT_EQ(Constants::currentcar, 2);
    shop().SelectByIndex(3);
    EXPECT_EQ(Constants::currentcar, 0);
    EXPECT_TRUE(ShopView{game}.shown("Canvas/Rifles/Rifle0"));
    EXPECT_FALSE(ShopView{game}.shown("Canvas/Rifles/Rifle2"));
    // Checked before the bad indices, which shows that the wrap from 3 to 0 is not logged as an
    // error.
    EXPECT_EQ(game.error_count(), 0u);
    for (int index : {-1, 4}) {
        shop().SelectByIndex(index);
        EXPECT_TRUE(game.logged_error("no weapon " + std::to_string(index) + " to show"));
        EXPECT_EQ(Constants::currentcar, 0);
    }
}

// The carousel steps from the weapon shown (whichever control showed it), wrapping,
// and shows that one weapon exactly as its Gun button does.
TEST(Gun_Selection, StepShowsTheNeighbourOfTheShownWeaponAsItsButtonWould)
{
    auto game = open_shop(GamePlayMode::ContractKilling);
    ShopView view{game};
    struct Case {
        int from, delta, shown;
    };
    // Steps wrap in both directions over three weapons: 0 - 1 gives 2, and 2 + 4 = 6 gives 0 after
    // two full rounds. The start is set anew for each case, so the cases do not build on each
    // other.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 2}, Case{2, 1, 0}, Case{0, -1, 2}, Case{1, -1, 0}, Case{2, 4, 0}}) {
        shop().SelectByIndex(c.from);
        shop().Step(c.delta);
        EXPECT_EQ(Constants::currentcar, c.shown) << c.from << " + " << c.delta;
        // The stored carousel position moves along with the shown weapon.
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::AnimalSelection), c.shown);
        for (int i = 0; i < 3; ++i) {
            // Checks all three models and markers, so the previous weapon must be hidden as well
            // as the new one shown.
            EXPECT_EQ(view.shown("Canvas/Rifles/Rifle" + std::to_string(i)), i == c.shown);
            EXPECT_EQ(view.shown("Canvas/WeaponButtons/Weapon" + std::to_string(i) + "/Marker"), i == c.shown);
        }
        EXPECT_EQ(view.can_continue(), c.shown == 0) << "only weapon 0 is owned";
    }
    shop().SelectByIndex(1);
    EXPECT_EQ(view.text("Canvas/Zoom"), "-4x");
    shop().Step(1);
    shop().SelectByIndex(1);
    // A step of 0 shows the current weapon again, so the zoom must still be that of weapon 1 after
    // the detour through weapon 2.
    shop().Step(0);
    EXPECT_EQ(view.text("Canvas/Zoom"), "-4x") << "stats follow the carousel";
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(Gun_Selection, ShorterSniperListIsAContentErrorNotACrash)
{
    auto game = open_shop(GamePlayMode::Story, 5000);
    // Leaves this list shorter than the rifle list. Index 2 is then still a weapon of the shop but
    // has no entry to take a name or price from in Story mode.
    shop().objectProperties.pop_back();
    shop().SelectByIndex(2);
    EXPECT_TRUE(game.logged_error("no weapon 2"));
    // The press itself goes through, but nothing is charged and no ownership is stored, although
    // 5000 coins are at hand.
    ASSERT_TRUE(game.click("Canvas/Buy"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 5000);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Sniper(2)), 0);
}

// These arrows stop at the ends of the list, unlike Step, which wraps. The position is kept in the
// AnimalSelection preference, and each move shows one sniper model and its name.
TEST(Gun_Selection, OnClickStepsTheSniperModelsWithinTheList)
{
    auto game = open_shop(GamePlayMode::Story);
    ShopView view{game};
    ASSERT_TRUE(game.click("Canvas/Left")); // already at the first
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::AnimalSelection), 0);
    // A press at the limit does no work at all: even the model of the current position is not
    // switched on, and the name stays as the scene had it.
    EXPECT_FALSE(view.shown("Canvas/Snipers/Sniper0"));
    EXPECT_EQ(view.text("Canvas/Name"), "start name");

    ASSERT_TRUE(game.click("Canvas/Right"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::AnimalSelection), 1);
    EXPECT_TRUE(view.shown("Canvas/Snipers/Sniper1"));
    EXPECT_EQ(view.text("Canvas/Name"), "Falcon");

    ASSERT_TRUE(game.click("Canvas/Right"));
    ASSERT_TRUE(game.click("Canvas/Right")); // past the last: nothing
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::AnimalSelection), 2);
    EXPECT_FALSE(view.shown("Canvas/Snipers/Sniper1"));
    EXPECT_TRUE(view.shown("Canvas/Snipers/Sniper2"));
    EXPECT_EQ(view.text("Canvas/Name"), "Eagle Eye");

    // A stored position at the integer limit steps nowhere rather than wrapping.
    engine::Prefs::set_int(PrefKeys::AnimalSelection, INT32_MAX);
    // Adding 1 to INT32_MAX would overflow a signed integer, which is undefined in C++, so the
    // limit has to hold without relying on that sum.
    ASSERT_TRUE(game.click("Canvas/Right"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::AnimalSelection), INT32_MAX);
    EXPECT_TRUE(view.shown("Canvas/Snipers/Sniper2"));
}

TEST(Gun_Selection, LeavesForTheMissionOrTheMainMenu)
{
    {
        auto game = open_shop(GamePlayMode::Story);
        // Continue loads the scene named here. Choosing a map in the level list normally sets it;
        // this test starts in the shop and sets it by hand.
        GUI_Controller::SceneToLoad = "Free Hunting";
        ASSERT_TRUE(game.click("Canvas/Continue"));
        game.step();
        EXPECT_EQ(game.engine().scenes().active_scene_name(), "Free Hunting");
    }
    {
        auto game = open_shop(GamePlayMode::Story);
        shop().SelectByIndex(1);
        // A non-empty answer means that something stops the press, so the locked state is checked
        // without attempting a click.
        EXPECT_NE(game.door().press_blocker("Canvas/Continue"), ""); // not owned
        ASSERT_TRUE(game.click("Canvas/Back"));
        // The scene change shows only after a step, so the active scene is read after it.
        game.step();
        EXPECT_EQ(game.engine().scenes().active_scene_name(), "MainMenu");
    }
}
