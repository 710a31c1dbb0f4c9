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
// Input mapping: the keys Escape, Space, Enter, Tab, Shift, W A S D, Q E R F and
// the arrows, the mouse buttons as Key::Mouse0 / Mouse1, and once per frame the
// touch-input kit's mapping (`TouchInput::feed_desktop`): movement keys to
// "Horizontal" / "Vertical", mouse movement to "Mouse X" / "Mouse Y", P to the
// button "Pause". Pointer positions measure from the bottom left.
// The interface gets the pointer first: a press on a widget or a drag of one does
// not reach the game; keys go to the game unless Dear ImGui wants the keyboard.

#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace engine::render {

struct DesktopOptions {
    std::string title = "Hunt";
    // Window size in pixels.
    int width = 1280;
    int height = 720;
    // Frames to run; 0 runs until the window is closed.
    int frames = 0;
    // When set, the image of the last frame (`frames`, or the frame the window is
    // closed in) is written here as a PNG.
    std::filesystem::path screenshot;
    // Wait for the display's refresh between frames.
    bool vsync = true;
    // Called at the start of each frame (1, 2, ...) before the window's events are
    // read; checks push scripted input events (SDL_PushEvent) here. May be empty.
    std::function<void(int frame)> before_frame;
};

// Returned by `run_desktop` when no window or OpenGL 3.3 context can be made (no
// display, no driver); nothing has been run then.
inline constexpr int no_display = 75;

// Runs until the window is closed, the game quits (`Application::quit`) or
// `options.frames` have run. Returns 0, 1 when the screenshot could not be
// written, or `no_display`.
int run_desktop(Engine& engine, const DesktopOptions& options);

} // namespace engine::render
