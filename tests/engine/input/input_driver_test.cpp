// The door for tests and the bot: it presses only what a player could press, and says
// why not otherwise.
#include "engine/input/input_driver.h"

#include "tests/engine/input/door_scene.h"

#include <gtest/gtest.h>

namespace {

using engine::Key;

// Drives the game through the input driver and checks both sides of its contract: a press that
// goes through takes effect in the next frame, and one that cannot is refused with the reason as
// text. Each test boots its own harness and builds its scene in code. An empty string from click
// means the press was accepted. Key and button states change as soon as the call returns, but
// widgets, gun and player react in game.step(), so a step must come before their state is checked.
class InputDriverTest : public ::testing::Test {
protected:
    engine::Engine& e() { return game.engine(); }
    engine::InputDriver& door() { return game.door(); }
    test::Harness game = test::Harness::boot();
};

TEST_F(InputDriverTest, ClickReachesTheWidgetInTheNextFrame)
{
    auto& c = door_test::canvas(e());
    door_test::Clicks clicks;
    door_test::button(e(), c, "Play", {100, 100}, clicks);
    game.step();
    // Corner (100, 100) plus half of the default 200 x 100 size gives (200, 150).
    EXPECT_EQ(door().widget_centre("Canvas/Play"), glm::vec2(200, 150));
    EXPECT_TRUE(door().on_screen("Canvas/Play"));
    EXPECT_EQ(door().press_blocker("Canvas/Play"), "");
    EXPECT_EQ(door().click("Canvas/Play"), "");
    EXPECT_EQ(clicks.count, 0);
    game.step();
    EXPECT_EQ(clicks.count, 1);

    // A raw position works like a path here: (150, 120) lies inside the button, which spans x 100
    // to 300 and y 100 to 200.
    EXPECT_EQ(door().click_at({150, 120}), "");
    game.step();
    EXPECT_EQ(clicks.count, 2);
    EXPECT_NE(door().click_at({1300, 10}), ""); // off the screen
}

TEST_F(InputDriverTest, ClickIsRefusedWithTheReasonAndPressesNothing)
{
    auto& c = door_test::canvas(e());
    door_test::Clicks clicks;
    auto& play = door_test::button(e(), c, "Play", {100, 100}, clicks);
    auto& panel = door_test::widget(e(), c, "Panel", {600, 100}, {300, 300});
    auto& inner = door_test::button(e(), panel, "Inner", {0, 0}, clicks);
    door_test::widget(e(), c, "Label", {900, 500}, {100, 50}); // an image, no control
    auto& cover_target = door_test::button(e(), c, "Under", {100, 400}, clicks);
    // Under starts at x 100, so its left 50 pixels stay uncovered; the click is still refused
    // because the driver judges the centre, (200, 450).
    door_test::widget(e(), c, "Cover", {150, 400}, {300, 200}); // drawn later, over Under's centre
    game.step();

    struct Case {
        const char* path;
        std::function<void()> set, undo;
        const char* reason_has;
    };
    auto rect = [](engine::Button& b) { return b.get_component<engine::RectTransform>(); };
    // The rows share one scene and several reuse Play, so each undo must restore what its set
    // changed, or later rows would be refused for the wrong reason.
    const Case cases[] = {
        {"Canvas/Nothing", [] {}, [] {}, "no object"},
        {"Canvas/Panel/Inner", [&] { panel.set_active(false); }, [&] { panel.set_active(true); }, "'Canvas/Panel' is switched off"},
        {"Canvas/Play", [&] { play.set_interactable(false); }, [&] { play.set_interactable(true); }, "not interactable"},
        {"Canvas/Play", [&] { play.set_enabled(false); }, [&] { play.set_enabled(true); }, "not interactable"},
        {"Canvas/Label", [] {}, [] {}, "no button"},
        {"Canvas/Play", [&] { rect(play)->set_size_delta({0, 100}); }, [&] { rect(play)->set_size_delta({200, 100}); }, "zero size"},
        {"Canvas/Play", [&] { rect(play)->set_anchored_position({100, -400}); }, [&] { rect(play)->set_anchored_position({100, 100}); },
         "off the screen"},
        {"Canvas/Under", [] {}, [] {}, "covered at its centre (200, 450) by 'Canvas/Cover'"},
    };
    for (const Case& c : cases) {
        c.set();
        const std::string reason = door().click(c.path);
        EXPECT_NE(reason.find(c.reason_has), std::string::npos) << c.path << ": " << reason;
        EXPECT_FALSE(door().on_screen(c.path) && std::string(c.reason_has) == "off the screen") << c.path;
        c.undo();
    }
    // A press queued by a refused click would land in this frame; Play, Inner and Under share one
    // counter, so zero covers all three.
    game.step();
    EXPECT_EQ(clicks.count, 0);
    (void)inner;
    (void)cover_target;

    // In play the game has the pointer: HUD buttons cannot be clicked.
    play.game_object().set_active(false);
    game.find("Canvas/Panel")->set_active(false);
    game.find("Canvas/Under")->set_active(false);
    c.get_component<engine::Canvas>()->set_play_hud(true);
    door_test::player(e());
    play.game_object().set_active(true);
    game.step();
    EXPECT_NE(door().click("Canvas/Play").find("captured"), std::string::npos);
    // The hold frees the pointer at once, so the click below is accepted without a step in
    // between.
    door().hold_key(engine::DeviceInput::free_pointer_key); // Tab frees it
    EXPECT_EQ(door().click("Canvas/Play"), "");
    game.step();
    EXPECT_EQ(clicks.count, 1);
}

TEST_F(InputDriverTest, LookFireAndAimPlayThroughTheCapturedPointer)
{
    auto& player = door_test::player(e());
    game.step();
    ASSERT_TRUE(game.device().pointer_captured());
    const glm::vec3 facing = player.transform().forward();
    game.look(100, 0);
    game.step();
    // The dot product of two unit directions is the cosine of the angle between them, so under
    // 0.99 means a turn of more than about 8 degrees.
    EXPECT_LT(glm::dot(player.transform().forward(), facing), 0.99f);

    auto* gun = game.find("Player/Eye/Rack/Rifle")->get_component<engine::Gun>();
    const int rounds = gun->ammo_in_magazine;
    game.fire();
    EXPECT_TRUE(e().input().button("Fire"));
    game.step();
    EXPECT_EQ(gun->ammo_in_magazine, rounds - 1);
    game.step();
    EXPECT_FALSE(e().input().button("Fire")); // released after one frame

    // Aiming is a right click when it changes something.
    game.aim(true);
    game.step(2);
    EXPECT_TRUE(gun->is_aiming());
    // Asking again for the state the gun is already in must change nothing: aim takes the wanted
    // state and is not a toggle.
    game.aim(true);
    game.step(2);
    EXPECT_TRUE(gun->is_aiming());
    game.aim(false);
    game.step(2);
    EXPECT_FALSE(gun->is_aiming());
}

TEST_F(InputDriverTest, KeysHoldAndTap)
{
    game.hold_key(Key::W);
    game.step(2);
    EXPECT_TRUE(e().input().key(Key::W));
    game.release_key(Key::W);
    game.step();
    EXPECT_FALSE(e().input().key(Key::W));
    game.key(Key::Escape);
    EXPECT_TRUE(e().input().key_down(Key::Escape));
    game.step();
    game.step();
    EXPECT_FALSE(e().input().key(Key::Escape));
}

} // namespace
