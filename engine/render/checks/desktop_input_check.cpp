// Drives the desktop front end with scripted mouse events in a real window and
// checks that they reach the interface: a click on a retained button runs its
// handlers, a click on an immediate-mode button reports a press, and neither
// reaches the game's fire button. Run under a display (xvfb-run in the tests).
// Exit code 0 when all is well, 1 on a failed check, 77 when there is no display.

#include "engine/core/engine.h"
#include "engine/core/service_registry.h"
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
        if (engine::Engine::current().input().key_down(engine::Key::Mouse0))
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
        options.frames = 12;
        options.vsync = false;
        options.before_frame = [&](int frame) {
            if (frame == 3)
                click(700, 620); // the retained button (y from the top of the window)
            if (frame == 7)
                click(200, 140); // the immediate-mode button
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
        } else if (drawer.fire_frames != 0) {
            code = fail("frames the game saw the fire button", drawer.fire_frames, 0);
        } else {
            std::printf("desktop input check: clicks reach the interface and not the game\n");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return code;
}
