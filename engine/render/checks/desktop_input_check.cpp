// Drives the desktop front end with scripted mouse events in a real window and
// checks that they reach the interface: a click on a retained button runs its
// handlers, a click on an immediate-mode button reports a press, and neither
// reaches the game's fire button. Then, with a first-person player and no menu
// button left, the window captures the pointer: relative mouse mode, motion turns
// the player and a click is the game's. Run under a display (xvfb-run in the tests).
// Exit code 0 when all is well, 1 on a failed check, 77 when there is no display.

#include "engine/core/engine.h"
#include "engine/core/service_registry.h"
#include "engine/kit/first_person_player.h"
#include "engine/render/desktop.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

struct Drawer final : engine::Behaviour {
    int presses = 0;
    int fire_frames = 0;
    void on_frame() override
    {
        if (engine::Engine::current().input().button_down("Fire"))
            ++fire_frames;
    }
    void on_gui(engine::Gui& gui) override
    {
        if (gui.button({100, 100, 200, 80}, "Gui"))
            ++presses;
    }
};

void click(int x, int y)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window);
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
}

void move_relative(int dx, int dy)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.motion.x = 640;
    e.motion.y = 360;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

int fail(const char* what, int got, int want)
{
    std::fprintf(stderr, "desktop input check: %s: got %d, want %d\n", what, got, want);
    return 1;
}

} // namespace

int main()
{
    const auto data = std::filesystem::temp_directory_path() / ("hunt-desktop-check-" + std::to_string(::getpid()));
    int code = 0;
    {
        engine::Engine engine;
        engine::ServiceConfig config;
        config.headless = false;
        config.data_dir = data;
        engine::install_services(engine, config);

        auto& canvas = engine.create_object("Canvas");
        canvas.add_component<engine::Canvas>();
        auto& play = engine.create_object("Play", &canvas.transform());
        auto& rect = play.add_component<engine::RectTransform>();
        rect.set_anchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.set_pivot({0.0f, 0.0f});
        rect.set_size_delta({200.0f, 100.0f});
        rect.set_anchored_position({600.0f, 50.0f}); // window pixels 600..800 x, 570..670 y from the top
        play.add_component<engine::Image>();
        int clicks = 0;
        play.add_component<engine::Button>().on_click().add_listener([&] { ++clicks; });
        auto& drawer = engine.create_object("Drawer").add_component<Drawer>();

        engine::render::DesktopOptions options;
        options.width = 1280;
        options.height = 720;
        options.frames = 16;
        options.vsync = false;
        engine::FirstPersonPlayer* player = nullptr;
        bool captured_in_play = false;
        int fire_frames_before = 0;
        options.before_frame = [&](int frame) {
            if (frame == 3)
                click(700, 620); // the retained button (y from the top of the window)
            if (frame == 7)
                click(200, 140); // the immediate-mode button
            if (frame == 9) {
                // Play begins: the menu button goes, a first-person player comes.
                play.set_active(false);
                player = &engine.create_object("Player").add_component<engine::FirstPersonPlayer>();
            }
            if (frame == 11) {
                captured_in_play = SDL_GetRelativeMouseMode() == SDL_TRUE;
                move_relative(100, 0);
            }
            if (frame == 13) {
                fire_frames_before = drawer.fire_frames;
                click(700, 620); // where the button was: the game's now
            }
        };
        const int result = engine::render::run_desktop(engine, options);
        if (result == engine::render::no_display) {
            std::fprintf(stderr, "desktop input check: no display, skipped\n");
            code = 77;
        } else if (result != 0) {
            code = fail("run_desktop", result, 0);
        } else if (clicks != 1) {
            code = fail("retained button clicks", clicks, 1);
        } else if (drawer.presses != 1) {
            code = fail("immediate-mode button presses", drawer.presses, 1);
        } else if (fire_frames_before != 0) {
            code = fail("frames the game saw the fire button over the menu", fire_frames_before, 0);
        } else if (!captured_in_play) {
            code = fail("relative mouse mode in play", 0, 1);
        } else if (!player || glm::dot(player->transform().forward(), glm::vec3(0.0f, 0.0f, 1.0f)) > 0.99f) {
            code = fail("the player turned with the captured mouse", 0, 1);
        } else if (drawer.fire_frames != 1) {
            code = fail("frames the game saw the fire button in play", drawer.fire_frames, 1);
        } else {
            std::printf("desktop input check: clicks reach the interface and not the game; in play the pointer is captured\n");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return code;
}
