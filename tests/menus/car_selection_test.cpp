// The item shop: browsing the row, turning the shown model, buying with coins and
// continuing only with an owned item.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/kit/touch_input.h"
#include "engine/media/audio.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/drag_events.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "menus/car_selection.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Boots the shop fixture with a fixed seed but loads no scene. It is separate from `open_shop` so
// that a test can alter the scene between the load and the first step, as the one without models
// does.
test::Harness boot() { return test::Harness::boot({.content = "tests/fixtures/item_shop", .seed = 3}); }

// Opens the shop scene with a coin balance (none stored when negative).
test::Harness open_shop(int coins = -1)
{
    auto game = boot();
    // The balance has to be stored before the scene loads, so that the shop finds it when it
    // starts. Zero still writes the key; a negative value leaves it absent.
    if (coins >= 0)
        engine::Prefs::set_int(PrefKeys::score, coins);
    game.load_scene("MainMenu");
    game.step();
    return game;
}

// The object at a path from an active root, active or not ("Stand" is the shop's stand).
engine::GameObject& object(test::Harness& game, const std::string& path)
{
    engine::GameObject* found = nullptr;
    if (path == "Stand") {
        // The stand is reached through the shop's own `bikes` reference, so no path to it is
        // needed. The nested call takes the ordinary root-and-child branch below.
        found = object(game, "Canvas/Shop").get_component<CarSelection>()->bikes.get();
    } else if (size_t slash = path.find('/'); slash == std::string::npos) {
        found = game.find(path);
    } else if (engine::GameObject* root = game.find(path.substr(0, slash))) {
        // `game.find` only has to supply the root; the rest of the path is walked through
        // transforms, which also reaches inactive children. "Cars/Car1" splits into the root
        // "Cars" and the child path "Car1".
        engine::Transform* t = root->transform().find(path.substr(slash + 1));
        found = t ? &t->game_object() : nullptr;
    }
    // The helper returns a reference and so cannot use a fatal gtest assertion. Throwing ends the
    // test with the path in the message instead of dereferencing null.
    if (!found)
        throw std::runtime_error("no object at " + path);
    return *found;
}

CarSelection& shop(test::Harness& game) { return *object(game, "Canvas/Shop").get_component<CarSelection>(); }
std::string text_at(test::Harness& game, const std::string& path) { return object(game, path).get_component<engine::Text>()->text(); }
// Reads the object's own flag, not its parents', so an object can count as active here while a
// hidden ancestor keeps it off the screen.
bool active(test::Harness& game, const std::string& path) { return object(game, path).active_self(); }
// The click sound is the evidence that an action was accepted. It may still be playing from an
// earlier action, so call `stop_click` before the action under test.
bool clicked(test::Harness& game) { return object(game, "UIManager").get_component<engine::AudioSource>()->is_playing(); }
void stop_click(test::Harness& game) { object(game, "UIManager").get_component<engine::AudioSource>()->stop(); }
bool continue_allowed(test::Harness& game) { return object(game, "Canvas/Shop/Next").get_component<engine::Button>()->interactable(); }

// Exactly item `shown` of the row shows its model and companion.
void expect_shown(test::Harness& game, int shown)
{
    // All five items are checked, so a model or companion left on from the previous selection
    // fails as well as a missing one.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(active(game, "Cars/Car" + std::to_string(i)), i == shown);
        EXPECT_EQ(active(game, "Canvas/Shop/Acc/Acc" + std::to_string(i)), i == shown);
    }
}

} // namespace

TEST(CarSelection, FreshInstallationShowsTheFirstItemOwned)
{
    // The selection is static and outlives a scene. A stale 3 is planted here to prove that
    // opening the shop resets it to 0.
    Constants::currentcar = 3;
    auto game = open_shop();
    EXPECT_EQ(Constants::currentcar, 0);
    EXPECT_EQ(shop(game).cars.size(), 5u);
    EXPECT_TRUE(active(game, "Cars/Car0"));
    EXPECT_FALSE(active(game, "Cars/Car1"));
    EXPECT_TRUE(active(game, "Stand"));
    EXPECT_EQ(text_at(game, "Canvas/Shop/Coins"), "$0");
    EXPECT_EQ(text_at(game, "Canvas/Shop/Name"), "Scout");
    EXPECT_FALSE(active(game, "Canvas/Shop/Buy"));
    EXPECT_FALSE(active(game, "Canvas/Shop/PriceTag"));
    EXPECT_TRUE(continue_allowed(game));
    EXPECT_EQ(text_at(game, "Canvas/Shop/Buy/Price"), "0");
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(CarSelection, SelectingAnItemShowsItsModelMarkerAndPrice)
{
    auto game = open_shop(50);
    ASSERT_TRUE(game.click("Canvas/Shop/Row/Item2"));
    EXPECT_EQ(Constants::currentcar, 2);
    expect_shown(game, 2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(active(game, "Canvas/Shop/Row/Item" + std::to_string(i) + "/Marker"), i == 2);
    EXPECT_TRUE(active(game, "Canvas/Shop/Buy"));
    EXPECT_TRUE(active(game, "Canvas/Shop/PriceTag"));
    EXPECT_EQ(text_at(game, "Canvas/Shop/PriceTag/Price"), "$250");
    EXPECT_EQ(text_at(game, "Canvas/Shop/Buy/Price"), "250") << "the buy button names the price it pays";
    EXPECT_EQ(text_at(game, "Canvas/Shop/Name"), "Hauler"); // the name shows for items not owned too
    EXPECT_FALSE(continue_allowed(game));
    EXPECT_TRUE(clicked(game));

    // The number of items wraps to the first item, which is owned.
    shop(game).SelectByIndex(5);
    // With five items, index 5 is accepted and becomes 0. Other indices outside the row, such as 7
    // and -1, are refused and leave the selection alone.
    EXPECT_EQ(Constants::currentcar, 0);
    expect_shown(game, 0);
    EXPECT_FALSE(active(game, "Canvas/Shop/Buy"));
    EXPECT_TRUE(continue_allowed(game));
    EXPECT_EQ(text_at(game, "Canvas/Shop/Name"), "Scout");
}

TEST(CarSelection, LeftWrapsFromTheFirstItemToTheLastAndKeepsTheMarkers)
{
    auto game = open_shop();
    // Selecting by index puts the marker on item 0. Left then moves the selection from 0 to 4 and
    // swaps the model, but the marker stays where the index selection put it.
    shop(game).SelectByIndex(0);
    ASSERT_TRUE(game.click("Canvas/Shop/Left"));
    EXPECT_EQ(Constants::currentcar, 4);
    expect_shown(game, 4);
    EXPECT_TRUE(active(game, "Canvas/Shop/Row/Item0/Marker"));
    EXPECT_FALSE(active(game, "Canvas/Shop/Row/Item4/Marker"));
    EXPECT_EQ(text_at(game, "Canvas/Shop/Name"), "Titan");
    game.click("Canvas/Shop/Left");
    EXPECT_EQ(Constants::currentcar, 3);
    expect_shown(game, 3);
}

TEST(CarSelection, BuyingPaysTheExactPriceAndOwnsTheItemForGood)
{
    // The balance equals the price of item 1, so this covers the boundary: 100 coins are enough
    // and exactly 0 remain.
    auto game = open_shop(100);
    shop(game).SelectByIndex(1);
    // Silences any click left by the selection, so that the sound checked below can only come from
    // the purchase.
    stop_click(game);
    ASSERT_TRUE(game.click("Canvas/Shop/Buy"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::unlockcar(1)), 1);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 0);
    EXPECT_EQ(text_at(game, "Canvas/Shop/Coins"), "0"); // the new balance shows without "$"
    EXPECT_TRUE(clicked(game));
    EXPECT_FALSE(active(game, "Canvas/Shop/Buy"));
    EXPECT_FALSE(active(game, "Canvas/Shop/PriceTag"));
    EXPECT_TRUE(continue_allowed(game));

    // Coming back to the shop, the bought item is still owned.
    game.load_scene("MainMenu");
    game.step();
    // The reload replaced the shop object and reset the selection, so the shop is looked up afresh
    // and item 1 selected again before its ownership is checked.
    shop(game).SelectByIndex(1);
    EXPECT_FALSE(active(game, "Canvas/Shop/Buy"));
    EXPECT_TRUE(continue_allowed(game));
}

TEST(CarSelection, BuyingWithoutEnoughCoinsChangesNothingAndIsSilent)
{
    auto game = open_shop(399);
    shop(game).SelectByIndex(3);
    stop_click(game);
    game.click("Canvas/Shop/Buy");
    // Checks for the key itself, because reading its value could not tell an absent key from a
    // stored 0.
    EXPECT_FALSE(engine::Prefs::has_key(PrefKeys::unlockcar(3)));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 399);
    EXPECT_EQ(text_at(game, "Canvas/Shop/Coins"), "$399");
    EXPECT_FALSE(clicked(game));
    EXPECT_TRUE(active(game, "Canvas/Shop/Buy"));
    EXPECT_FALSE(continue_allowed(game));
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(CarSelection, DraggingTurnsOnlyTheShownModelAboutItsDownwardAxis)
{
    auto game = open_shop();
    shop(game).SelectByIndex(2);
    // The axis must be set before the drag event is invoked, since the handler reads it then. An
    // input of 2 turns the model 6 degrees, which is 3 degrees per unit.
    engine::TouchInput::set_axis("Mouse X", 2.0f);
    object(game, "Canvas/Shop/DragArea").get_component<engine::DragEvents>()->on_drag_event().invoke();

    glm::quat expected = glm::angleAxis(glm::radians(6.0f), glm::vec3(0.0f, -1.0f, 0.0f));
    glm::quat turned = object(game, "Cars/Car2").transform().local_rotation();
    // A quaternion and its negation describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(turned, expected)), 1.0f, 1e-5f);
    EXPECT_NEAR(object(game, "Cars/Car2").transform().local_euler_angles().y, 354.0f, 1e-3f); // a yaw of -6 degrees
    // A w of 1 in magnitude is the identity rotation: the neighbouring model has not turned.
    EXPECT_NEAR(std::abs(object(game, "Cars/Car1").transform().local_rotation().w), 1.0f, 1e-6f);
}

TEST(CarSelection, ScrollStepsStayInsideTheBar)
{
    auto game = open_shop();
    auto& bar = *object(game, "Canvas/Shop/Scroll").get_component<engine::Scrollbar>();
    // Each step is 0.1, held within 0 to 1: 0.95 goes up to 1.0 rather than 1.05, and 0.05 goes
    // down to 0.0 rather than -0.05.
    struct Case {
        float start;
        bool up;
        float expected;
    } cases[] = {{0.95f, true, 1.0f}, {0.5f, true, 0.6f}, {0.05f, false, 0.0f}, {0.5f, false, 0.4f}};
    for (const Case& c : cases) {
        bar.set_value(c.start);
        c.up ? shop(game).Increment() : shop(game).Decrement();
        EXPECT_NEAR(bar.value(), c.expected, 1e-6f) << c.start << (c.up ? " up" : " down");
    }
}

TEST(CarSelection, BackAndContinueLeaveTheShop)
{
    auto game = open_shop();
    ASSERT_TRUE(game.click("Canvas/Shop/Back"));
    EXPECT_TRUE(active(game, "Canvas/MenuPanel"));
    EXPECT_FALSE(active(game, "Canvas/Shop"));
    EXPECT_FALSE(active(game, "Stand"));

    object(game, "Canvas/Shop").set_active(true); // opened again from the main panel
    // No step runs in between, so the stand must come back as part of the shop's activation.
    EXPECT_TRUE(active(game, "Stand"));
    ASSERT_TRUE(game.click("Canvas/Shop/Next"));
    game.step();
    // Uses `game.find` because `object` throws for a missing path, while the next check needs
    // absence as a plain null.
    EXPECT_NE(game.find("Loading"), nullptr);
    EXPECT_EQ(game.find("Canvas"), nullptr); // the whole menu goes
}

TEST(CarSelection, PlayLoadsTheMissionSceneInTheBackground)
{
    auto game = open_shop();
    ASSERT_TRUE(game.click("Canvas/Shop/Play"));
    EXPECT_EQ(Constants::scenetoload, 2);
    // The scene is parsed on a worker thread: step until it switches, bounded.
    game.step_until_scene("Mission");
    // This check also catches a wait that ran out, since the result of `step_until_scene` is not
    // used.
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "Mission");
}

TEST(CarSelection, ShortListsAndOutOfRangeIndicesAreContentErrors)
{
    auto game = open_shop(1000);
    CarSelection& s = shop(game);
    // Only entries 0 and 1 remain in these three lists while the row still has five models, so
    // item 3 can be selected but has no price, name or button.
    s.carsprice.resize(2);
    s.Names.resize(2);
    s.ObjButtons.resize(2);
    // This pattern names no item because the button list is short for more than one; item 2 is
    // reported too, as checked below.
    game.expect_error("ObjButtons has no entry for item");
    game.expect_error("Names has no entry for item 3");

    s.SelectByIndex(3); // no price, name or button for item 3: shown, nothing read past the end
    EXPECT_EQ(Constants::currentcar, 3);
    EXPECT_TRUE(active(game, "Cars/Car3"));
    EXPECT_TRUE(game.logged_error("carsprice has no entry for item 3"));
    EXPECT_TRUE(game.logged_error("ObjButtons has no entry for item 2"));
    // Without a price there is nothing to charge, so even with 1000 coins the purchase must
    // neither take coins nor store ownership.
    s.Buy();
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 1000);
    EXPECT_FALSE(engine::Prefs::has_key(PrefKeys::unlockcar(3)));

    s.SelectByIndex(7);
    s.SelectByIndex(-1);
    EXPECT_EQ(Constants::currentcar, 3);
    EXPECT_TRUE(game.logged_error("SelectByIndex(7) is outside the row of 5 items"));
    EXPECT_TRUE(game.logged_error("SelectByIndex(-1) is outside the row of 5 items"));
}

TEST(CarSelection, AShopWithoutModelsReportsItAndStaysUsable)
{
    auto game = boot();
    game.load_scene("MainMenu");
    // The tag has to go after the load, when the object exists, and before the first step, in
    // which the shop looks for its models.
    object(game, "Cars").set_tag("");
    game.step();
    EXPECT_TRUE(game.logged_error("no active object tagged \"cars\""));
    shop(game).Left();
    shop(game).RotateVehicles();
    // With an empty row there is no last item to wrap to, so Left reports the error and the
    // selection stays at 0.
    EXPECT_EQ(Constants::currentcar, 0);
    EXPECT_TRUE(game.logged_error("Left() with no items in the row"));
    EXPECT_TRUE(game.logged_error("no display model for item 0"));
}
