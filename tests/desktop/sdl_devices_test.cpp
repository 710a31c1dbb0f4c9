// A gamepad and a touch screen play a mission: SDL's own event queue, a virtual game
// controller plugged in and out through SDL's joystick interface and finger events
// pushed into the queue, each event handed to the SdlInput the window uses and from
// there through the same DeviceInput as the mouse and keys. No window is opened: the
// events are read with SDL's event pump alone.
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/kit/touch_input.h"
#include "engine/render/sdl_input.h"
#include "engine/ui/ui_service.h"
#include "state/constants.h"
#include "state/game_play_mode.h"
#include "tests/support/harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

const glm::vec2 window{1280.0f, 720.0f};

class SdlDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        Constants::CurrentSelectedMode = GamePlayMode::Story;
        Constants::currentlevel = 1;
        game.load_scene("Desert Hunting");
        game.step();
    }
    void TearDown() override
    {
        input.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }

    // What the window does each frame: read SDL's queue, then run the frame.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                input->handle(e, window);
            game.step();
        }
    }

    void finger(Uint32 type, SDL_FingerID id, glm::vec2 screen_point)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = screen_point.x / window.x;
        e.tfinger.y = 1.0f - screen_point.y / window.y; // SDL's y runs down
        SDL_PushEvent(&e);
    }
    void tap(SDL_FingerID id, glm::vec2 screen_point)
    {
        finger(SDL_FINGERDOWN, id, screen_point);
        finger(SDL_FINGERUP, id, screen_point);
    }

    engine::FirstPersonPlayer& player() { return *engine::find_first<engine::FirstPersonPlayer>(); }
    engine::Gun& gun() { return *engine::find_first<engine::WeaponRack>()->selected(); }
    float yaw() { return player().transform().euler_angles().y; }

    test::Harness game = test::Harness::boot({.content = "content", .seed = 5});
    std::unique_ptr<engine::render::SdlInput> input = std::make_unique<engine::render::SdlInput>(game.device());
};

TEST_F(SdlDevices, AGamepadMovesLooksFiresAndPausesAndMayBePluggedInAndOut)
{
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    frames(60);

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    frames(2);
    ASSERT_EQ(input->gamepads(), 1u) << "plugged in";
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(pad, nullptr);

    // Left stick forward: the player walks ahead.
    const glm::vec3 start = player().transform().position();
    const glm::vec3 ahead = player().transform().forward();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    frames(60);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    frames(2);
    const glm::vec3 walked = player().transform().position() - start;
    EXPECT_GT(glm::dot(walked, ahead), 2.0f);

    // Right stick right: the view turns right.
    const float before_yaw = yaw();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    frames(20);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    frames(2);
    EXPECT_GT(std::fmod(yaw() - before_yaw + 360.0f, 360.0f), 10.0f);

    // Right trigger fires, once per pull; the left one aims.
    const int shots = gun().shots_fired();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frames(3);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    frames(40);
    EXPECT_EQ(gun().shots_fired(), shots + 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    frames(3);
    EXPECT_TRUE(gun().is_aiming());
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    frames(3);

    // Start pauses.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    frames(2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
    frames(2);
    EXPECT_NE(game.find("PauseMenu"), nullptr);

    // Unplugged with the stick held: nothing stays pushed.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames(1);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    frames(2);
    EXPECT_EQ(input->gamepads(), 0u);
    EXPECT_EQ(engine::TouchInput::axis("Horizontal"), 0.0f);
}

TEST_F(SdlDevices, FingersPressTheOnScreenControlsMoveAndLook)
{
    // The briefing's Play button, tapped.
    const auto play = game.door().widget_centre("Canvas/Instructions/Play");
    ASSERT_TRUE(play);
    tap(1, *play);
    frames(60);
    ASSERT_FALSE(game.find("Canvas/Instructions/Play") && game.find("Canvas/Instructions/Play")->active_in_hierarchy());

    // A thumb on the left half pushed up is a stick: the player walks ahead.
    const glm::vec3 start = player().transform().position();
    const glm::vec3 ahead = player().transform().forward();
    finger(SDL_FINGERDOWN, 2, {200, 200});
    finger(SDL_FINGERMOTION, 2, {200, 280});
    frames(60);
    finger(SDL_FINGERUP, 2, {200, 280});
    frames(2);
    EXPECT_GT(glm::dot(player().transform().position() - start, ahead), 2.0f);

    // A finger dragged right on the right half turns the view right, while the
    // other thumb holds the stick.
    finger(SDL_FINGERDOWN, 2, {200, 200});
    const float before_yaw = yaw();
    finger(SDL_FINGERDOWN, 3, {900, 300});
    frames(1);
    for (int x = 920; x <= 1100; x += 20) {
        finger(SDL_FINGERMOTION, 3, {static_cast<float>(x), 300});
        frames(1);
    }
    finger(SDL_FINGERUP, 3, {1100, 300});
    finger(SDL_FINGERUP, 2, {200, 200});
    frames(2);
    EXPECT_GT(std::fmod(yaw() - before_yaw + 360.0f, 360.0f), 10.0f);

    // The HUD's pause button, tapped in play.
    const auto pause = game.door().widget_centre("PlayHud/Pause");
    ASSERT_TRUE(pause);
    tap(4, *pause);
    frames(3);
    EXPECT_NE(game.find("PauseMenu"), nullptr);

    // SDL's mouse copies of touches are not a second press.
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    EXPECT_FALSE(input->handle(copy, window));
}

} // namespace
