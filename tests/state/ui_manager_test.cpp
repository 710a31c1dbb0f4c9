// The menu template manager: independent instances per opening, the delayed opening
// on game time, switching objects by tag and by name, the HUD menu switch, and the
// two twins' instance fields.
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "state/ui_manager.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a loaded menu scene that has already run one frame; objects a test creates
// afterwards are added to that scene's own.
test::Harness boot_menus()
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3});
    game.load_scene("MainMenu");
    game.step();
    return game;
}

// Counts only objects without a parent, so a child that happens to share the template's name does
// not raise the number.
size_t roots_named(test::Harness& game, const std::string& name)
{
    size_t n = 0;
    for (auto* t : game.engine().find_all<engine::Transform>())
        if (!t->parent() && t->game_object().name() == name)
            ++n;
    return n;
}

} // namespace

TEST(UIManager, OpeningATemplateTwiceMakesTwoInstances)
{
    auto game = boot_menus();
    UIManager::InstantitatePrefab("Loading");
    // The second opening goes through the other twin, so two roots show that neither class reuses
    // what the other has opened.
    SniperMode::UIManager::InstantitatePrefab("Loading");
    game.step();
    EXPECT_EQ(roots_named(game, "Loading"), 2u);

    UIManager::InstantitatePrefab("NoSuchMenu");
    EXPECT_TRUE(game.logged_error("Menus/NoSuchMenu"));
}

TEST(UIManager, DelayedOpeningWaitsForGameTimeToRun)
{
    auto game = boot_menus();
    auto& manager = game.engine().create_object("Manager").add_component<UIManager>();
    // Stopped before the routine starts, so none of its half second can pass yet.
    engine::Time::set_scale(0.0f);
    manager.start_routine(manager.InstantitatePrefabWithDelay(0.5f, "Loading"));
    // No frame has run since start_routine, so the name is logged at once and not after the delay.
    EXPECT_TRUE(game.logged("Loading"));
    // run_for measures unscaled time and therefore ends even with the scale at zero.
    game.run_for(3.0);
    EXPECT_EQ(roots_named(game, "Loading"), 0u);

    engine::Time::set_scale(1.0f);
    // Only running time counts: 0.4 of the 0.5 seconds is too early, and 0.2 more makes 0.6, which
    // is past the delay.
    game.run_for(0.4);
    EXPECT_EQ(roots_named(game, "Loading"), 0u);
    game.run_for(0.2);
    EXPECT_EQ(roots_named(game, "Loading"), 1u);
}

TEST(UIManager, SwitchesObjectsByTagAndTheFirstChildByName)
{
    auto game = boot_menus();
    auto& music = game.engine().create_object("Music");
    music.set_tag("menumusic");
    auto& panel = game.engine().create_object("Panel");
    auto& first = game.engine().create_object("First", &panel.transform());
    auto& second = game.engine().create_object("Second", &panel.transform());

    UIManager::DisableMenuusingtag("menumusic");
    EXPECT_FALSE(music.active_self());
    UIManager::EnableMenuusingtag("menumusic"); // inactive objects are not found
    EXPECT_FALSE(music.active_self());
    EXPECT_TRUE(game.logged_error("no active object tagged 'menumusic'"));

    // The name given is the parent's, yet it is the parent's first child that is switched; the
    // panel and its second child stay active.
    SniperMode::UIManager::DisableMenuusingname("Panel");
    EXPECT_TRUE(panel.active_self());
    EXPECT_FALSE(first.active_self());
    EXPECT_TRUE(second.active_self());
    SniperMode::UIManager::EnableMenuusingname("Panel");
    EXPECT_TRUE(first.active_self());

    UIManager::EnableMenuusingname("First"); // no child
    EXPECT_TRUE(game.logged_error("'First' has no child"));
}

TEST(UIManager, HudMenuSwitchesOnlyWhenItsStateChanges)
{
    auto game = boot_menus();
    auto& manager = game.engine().create_object("Manager").add_component<SniperMode::UIManager>();
    auto& hud = game.engine().create_object("Hud");
    manager.hudmenu = &hud;
    // Counts activations, which active_self() alone cannot show: a needless off and on would leave
    // the same final state.
    struct Counter final : engine::Behaviour {
        int enables = 0;
        void on_enable() override { ++enables; }
    };
    auto& counter = hud.add_component<Counter>();
    // Adding the component to an active object may already have counted an enable, so later counts
    // are taken relative to this one.
    int at_start = counter.enables;

    manager.Enablehudmenu(); // already active
    EXPECT_EQ(counter.enables, at_start);
    manager.DisableHudmenu();
    // Repeated on purpose: after two disables, a single enable must still bring the object back
    // and count exactly once.
    manager.DisableHudmenu();
    EXPECT_FALSE(hud.active_self());
    manager.Enablehudmenu();
    EXPECT_TRUE(hud.active_self());
    EXPECT_EQ(counter.enables, at_start + 1);
}

TEST(UIManager, InstanceIsTheLastCreatedManagerOfItsOwnTwin)
{
    auto game = boot_menus();
    auto& a = game.engine().create_object("A").add_component<UIManager>();
    auto& b = game.engine().create_object("B").add_component<UIManager>();
    auto& s = game.engine().create_object("S").add_component<SniperMode::UIManager>();
    // The later of the two created managers wins, and the twin's own field is untouched by either.
    EXPECT_EQ(UIManager::Instance.get(), &b);
    EXPECT_EQ(SniperMode::UIManager::Instance.get(), &s);

    engine::destroy(a.game_object());
    game.step();
    EXPECT_EQ(UIManager::Instance.get(), &b); // destroying another manager changes nothing

    engine::destroy(s.game_object());
    engine::destroy(b.game_object());
    game.step();
    // Once its manager is destroyed the reference tests false, and it does not fall back to an
    // earlier manager.
    EXPECT_FALSE(UIManager::Instance);
    EXPECT_FALSE(SniperMode::UIManager::Instance);
}
