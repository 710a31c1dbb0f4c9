// Raw device events reaching the interface or the game: who gets the pointer, when it
// is captured, and what keys and mouse motion become.
#include "engine/input/device_input.h"

#include "engine/core/time.h"
#include "engine/kit/touch_input.h"
#include "engine/ui/slider.h"
#include "tests/engine/input/door_scene.h"

#include <gtest/gtest.h>

namespace {

using engine::Key;

struct FrameLog : engine::Behaviour {
    int fire_frames = 0;
    float look_x = 0.0f;
    void on_frame() override
    {
        if (engine::Engine::current().input().button_down("Fire"))
            ++fire_frames;
        look_x += engine::TouchInput::axis("Mouse X");
    }
};

class DeviceInputTest : public ::testing::Test {
protected:
    engine::Engine& e() { return game.engine(); }
    engine::DeviceInput& device() { return game.device(); }
    test::Harness game = test::Harness::boot();
    FrameLog& log = game.engine().create_object("Log").add_component<FrameLog>();
};

TEST_F(DeviceInputTest, FreePointerGoesToTheInterfaceFirst)
{
    auto& c = door_test::canvas(e());
    door_test::Clicks clicks;
    door_test::button(e(), c, "Play", {100, 100}, clicks);
    game.step();

    // On the button: the interface has it, and the press lands in the next frame.
    device().mouse_button_down(Key::Mouse0, {150, 150});
    device().mouse_button_up(Key::Mouse0, {150, 150});
    EXPECT_EQ(clicks.count, 0);
    game.step();
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(log.fire_frames, 0);

    // Beside it, in a scene without a first-person player: the game gets the button.
    device().mouse_button_down(Key::Mouse0, {900, 600});
    game.step();
    device().mouse_button_up(Key::Mouse0, {900, 600});
    EXPECT_EQ(log.fire_frames, 1);
    EXPECT_FALSE(e().input().button("Fire"));

    // A button that appears where the press was still gets it in its first frame.
    door_test::Clicks late;
    auto& fresh = door_test::button(e(), c, "Fresh", {800, 500}, late).game_object();
    fresh.set_active(false);
    device().mouse_button_down(Key::Mouse0, {850, 550});
    device().mouse_button_up(Key::Mouse0, {850, 550});
    fresh.set_active(true);
    game.step();
    EXPECT_EQ(late.count, 1);
    EXPECT_FALSE(device().pointer_captured());
}

TEST_F(DeviceInputTest, DragMovesTheWidgetAndNotTheGame)
{
    auto& c = door_test::canvas(e());
    auto& slider = door_test::widget(e(), c, "Volume", {100, 100}, {400, 40}).add_component<engine::Slider>();
    slider.set_range(0.0f, 10.0f);
    game.step();
    device().mouse_button_down(Key::Mouse0, {110, 120});
    device().mouse_move({300, 120}, {190, 0});
    device().mouse_move({490, 120}, {190, 0});
    device().mouse_button_up(Key::Mouse0, {490, 120});
    game.step();
    EXPECT_GT(slider.value(), 9.0f);
    EXPECT_EQ(log.fire_frames, 0);
}

TEST_F(DeviceInputTest, PointerIsCapturedOnlyInPlayWithNoMenuOnScreen)
{
    auto& menu = door_test::canvas(e(), "Menu");
    door_test::Clicks clicks;
    auto& play = door_test::button(e(), menu, "Play", {100, 100}, clicks);
    auto& hud = door_test::canvas(e(), "Hud", true);
    door_test::button(e(), hud, "Pause", {1100, 600}, clicks);
    EXPECT_FALSE(device().pointer_captured()); // no first-person player
    auto& player = door_test::player(e());
    game.step();

    struct Case {
        const char* what;
        std::function<void()> set, undo;
        bool captured;
    };
    const Case cases[] = {
        {"a menu button on screen", [] {}, [] {}, false},
        {"the menu button gone", [&] { play.game_object().set_active(false); }, [&] { play.game_object().set_active(true); }, true},
        {"the menu button not interactable", [&] { play.set_interactable(false); }, [&] { play.set_interactable(true); }, true},
        {"the menu button off the screen", [&] { play.get_component<engine::RectTransform>()->set_anchored_position({2000, 100}); },
         [&] { play.get_component<engine::RectTransform>()->set_anchored_position({100, 100}); }, true},
        {"the menu canvas marked as play HUD", [&] { menu.get_component<engine::Canvas>()->set_play_hud(true); },
         [&] { menu.get_component<engine::Canvas>()->set_play_hud(false); }, true},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(device().pointer_captured(), c.captured) << c.what;
        c.undo();
    }

    play.game_object().set_active(false);
    ASSERT_TRUE(device().pointer_captured());
    engine::Time::set_scale(0.0f);
    EXPECT_FALSE(device().pointer_captured()) << "paused";
    engine::Time::set_scale(1.0f);
    device().key_down(engine::DeviceInput::free_pointer_key);
    EXPECT_FALSE(device().pointer_captured()) << "Tab held";
    device().key_up(engine::DeviceInput::free_pointer_key);
    player.set_enabled(false);
    EXPECT_FALSE(device().pointer_captured()) << "player switched off";
}

TEST_F(DeviceInputTest, LookFollowsTheMouseOnlyWhileCapturedAndNotPaused)
{
    auto& menu = door_test::canvas(e(), "Menu");
    door_test::Clicks clicks;
    auto& play = door_test::button(e(), menu, "Play", {100, 100}, clicks);
    auto& hud = door_test::canvas(e(), "Hud", true);
    door_test::Clicks pauses;
    door_test::button(e(), hud, "Pause", {540, 300}, pauses); // under the screen centre
    door_test::player(e());
    game.step();

    // The briefing is up: the pointer is free and moving it turns nothing.
    device().mouse_move({700, 400}, {60, 40});
    game.step();
    EXPECT_EQ(log.look_x, 0.0f);

    // In play: one frame of motion, then the axis is back at 0.
    play.game_object().set_active(false);
    game.step();
    ASSERT_TRUE(device().pointer_captured());
    device().mouse_move({700, 400}, {60, 0});
    game.step();
    EXPECT_FLOAT_EQ(log.look_x, 60.0f * engine::DeviceInput::mouse_pixels_to_axis);
    EXPECT_EQ(engine::TouchInput::axis("Mouse X"), 6.0f);
    game.step();
    EXPECT_EQ(engine::TouchInput::axis("Mouse X"), 0.0f);
    EXPECT_EQ(e().input().pointer(), glm::vec2(640, 360)); // the pointer rests at the centre

    // A press over the HUD's own button fires and leaves the button alone.
    device().mouse_button_down(Key::Mouse0, {640, 360});
    game.step();
    device().mouse_button_up(Key::Mouse0, {640, 360});
    game.step();
    EXPECT_EQ(log.fire_frames, 1);
    EXPECT_EQ(pauses.count, 0);

    // Paused: no looking at all.
    engine::Time::set_scale(0.0f);
    const float before = log.look_x;
    device().mouse_move({700, 400}, {60, 0});
    game.step();
    EXPECT_EQ(log.look_x, before);
}

TEST_F(DeviceInputTest, KeysGiveTheKitsAxesAndPause)
{
    device().key_down(Key::W);
    device().key_down(Key::A);
    game.step();
    EXPECT_EQ(engine::TouchInput::axis("Vertical"), 1.0f);
    EXPECT_EQ(engine::TouchInput::axis("Horizontal"), -1.0f);
    device().key_up(Key::W);
    device().key_up(Key::A);
    game.step();
    EXPECT_EQ(engine::TouchInput::axis("Vertical"), 0.0f);

    // Axes the devices never moved are left to whoever set them.
    engine::TouchInput::set_axis("Horizontal", 0.5f);
    game.step();
    EXPECT_EQ(engine::TouchInput::axis("Horizontal"), 0.5f);

    // P is the kit's pause input; a tap lasts one frame.
    struct PauseProbe : engine::Behaviour {
        int downs = 0, held_frames = 0;
        void on_frame() override
        {
            downs += engine::TouchInput::button_down("Pause");
            held_frames += engine::TouchInput::button("Pause");
        }
    };
    auto& probe = e().create_object("Probe").add_component<PauseProbe>();
    game.key(Key::P);
    game.step(3);
    EXPECT_EQ(probe.downs, 1);
    EXPECT_EQ(probe.held_frames, 1);

    // A key repeat is not a second press.
    device().key_down(Key::Escape);
    game.step();
    device().key_down(Key::Escape);
    EXPECT_FALSE(e().input().key_down(Key::Escape));
}

} // namespace
