#pragma once
// The desktop front end: one window, the engine's frame loop at real frame times,
// keyboard and mouse mapped to the engine's input, the scene and the interface
// drawn every frame.
//
//     engine::render::DesktopOptions options;
//     options.frames = 120;
//     options.screenshot = "shot.png";
//     int code = engine::render::run_desktop(engine, options);
//     if (code == engine::render::no_display) { /* fall back to a headless run */ }
//
// Input: the window hands its SDL events to engine::render::SdlInput (sdl_input.h:
// keys, the mouse, gamepads, touches), which makes engine::DeviceInput calls
// (engine/input/device_input.h); DeviceInput owns the bindings and the routing: the interface gets a free pointer first, the game a captured one.
// After each frame the window applies the capture: relative mouse mode and a hidden
// cursor during play, the cursor back at the centre in menus and pause. Keys go to
// the game unless Dear ImGui wants the keyboard. Pointer positions measure from the
// bottom left.

#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class DeviceInput;
class Engine;
} // namespace engine

namespace engine::render {

struct DesktopOptions {
    std::string title = "Hunt";
    // Window size in pixels and vertical sync, when the engine has no desktop
    // settings (engine/platform/desktop_settings.h); otherwise the player's display
    // settings decide, and the window follows their changes while it runs.
    int width = 1280;
    int height = 720;
    // Frames to run; 0 runs until the window is closed.
    int frames = 0;
    // When set, the image of the last frame (`frames`, or the frame the window is
    // closed in) is written here as a PNG.
    std::filesystem::path screenshot;
    bool vsync = true;
    // Seconds each frame advances the game; 0: the real time the frame took. A fixed
    // step plays a scripted run frame for frame as it plays headless.
    double fixed_frame_seconds = 0.0;
    // Called at the start of each frame (1, 2, ...) before the window's events are
    // read; checks push scripted input events (SDL_PushEvent) here. May be empty.
    std::function<void(int frame)> before_frame;
    // The device the window's events go to; null: one of the window's own. The
    // autoplay bot passes its own so that its door and the window feed one device.
    DeviceInput* device = nullptr;
};

// Returned by `run_desktop` when no window or OpenGL 3.3 context can be made (no
// display, no driver); nothing has been run then.
inline constexpr int no_display = 75;

// Runs until the window is closed, the game quits (`Application::quit`) or
// `options.frames` have run. Returns 0, 1 when the screenshot could not be
// written, or `no_display`.
int run_desktop(Engine& engine, const DesktopOptions& options);

} // namespace engine::render
