#include "engine/render/desktop.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/input/device_input.h"
#include "engine/media/media_system.h"
#include "engine/platform/desktop_settings.h"
#include "engine/platform/platform.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sdl_input.h"
#include "engine/render/widget_painter.h"
#include "engine/ui/ui_service.h"
#ifdef HUNT_HAS_SOUND
#include "engine/content/content_library.h"
#include "engine/sound/openal_output.h"
#endif

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

namespace engine::render {

namespace {

// Frames longer than this (a breakpoint, a stalled window) advance the game by
// this much only, so nothing jumps.
constexpr double longest_frame_seconds = 0.1;

bool write_screenshot(const std::filesystem::path& file, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom to top; PNG's top to bottom.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(height - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        Log::error("desktop: cannot write the screenshot " + file.string());
        return false;
    }
    Log::info("desktop: screenshot written to " + file.string());
    return true;
}

// The full-screen mode nearest to `want` on the window's display.
SDL_DisplayMode nearest_mode(SDL_Window* window, Resolution want)
{
    SDL_DisplayMode asked{};
    asked.w = want.width;
    asked.h = want.height;
    SDL_DisplayMode got{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (!SDL_GetClosestDisplayMode(display, &asked, &got))
        SDL_GetDesktopDisplayMode(display, &got);
    return got;
}

// The sizes the window's display offers, for the settings page.
std::vector<Resolution> display_resolutions(SDL_Window* window)
{
    std::vector<Resolution> sizes;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0)
            sizes.push_back({mode.w, mode.h});
    }
    return sizes;
}

// Puts the display settings on the window: full screen in the chosen mode, or a
// window of the chosen size (centred when its size changes), and the swap interval.
void apply_display(SDL_Window* window, const DisplaySettings& d)
{
    if (d.mode == WindowMode::Fullscreen) {
        const SDL_DisplayMode mode = nearest_mode(window, d.resolution);
        SDL_SetWindowDisplayMode(window, &mode);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
            Log::warning(std::string("desktop: full screen refused: ") + SDL_GetError());
        Log::info("desktop: full screen at " + std::to_string(mode.w) + " x " + std::to_string(mode.h));
    } else {
        SDL_SetWindowFullscreen(window, 0);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w != d.resolution.width || h != d.resolution.height) {
            SDL_SetWindowSize(window, d.resolution.width, d.resolution.height);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        Log::info("desktop: a window of " + to_string(d.resolution));
    }
    static bool said = false; // once a run: every change of the display would repeat it
    if (SDL_GL_SetSwapInterval(d.vsync ? 1 : 0) != 0 && d.vsync && !said) {
        said = true;
        Log::info("desktop: this display cannot wait for its refresh; frames are not synchronised");
    }
}

// Owns SDL, the window, the context and Dear ImGui, and undoes them in order.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false;
    bool sdl = false;

    ~Window()
    {
        if (imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        if (sdl)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

} // namespace

int run_desktop(Engine& engine, const DesktopOptions& options)
{
    // SDL would fall back to its invisible "offscreen" driver where there is no
    // display: a window nobody can see is no window. A driver chosen on purpose
    // (SDL_VIDEODRIVER) is taken as it is.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool driver_chosen = chosen && *chosen;
    auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    if (!driver_chosen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        Log::warning("desktop: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return no_display;
    }
    Window w;
    // A touch is a finger and a click is the mouse: SDL's copies of one as the other
    // would press everything twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::warning(std::string("desktop: no display: ") + SDL_GetError());
        return no_display;
    }
    w.sdl = true;
    // Gamepads are welcome, not needed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::info(std::string("desktop: no gamepad support: ") + SDL_GetError());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driver_chosen && (driver == "offscreen" || driver == "dummy")) {
        Log::warning("desktop: no display (only SDL's " + driver + " video driver is available)");
        return no_display;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The player's display settings when the game has them, else the options'.
    DesktopSettings* settings = engine.service<DesktopSettings>();
    DisplaySettings display;
    display.resolution = {std::max(options.width, 64), std::max(options.height, 64)};
    display.vsync = options.vsync;
    if (settings)
        display = settings->display();
    w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, display.resolution.width,
                                display.resolution.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) {
        Log::warning(std::string("desktop: cannot open a window: ") + SDL_GetError());
        return no_display;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        Log::warning(std::string("desktop: no OpenGL 3.3 core context: ") + SDL_GetError());
        return no_display;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    if (display.mode == WindowMode::Fullscreen)
        apply_display(w.window, display);
    else
        SDL_GL_SetSwapInterval(display.vsync ? 1 : 0);
    uint64_t applied_revision = settings ? settings->revision() : 0;
    if (settings)
        settings->set_available_resolutions(display_resolutions(w.window));
    // What draws the game, for the log a player sends with a report.
    const auto gl_text = [](GLenum name) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        return std::string(text ? text : "unknown");
    };
    Log::info("desktop: OpenGL " + gl_text(GL_VERSION) + ", renderer " + gl_text(GL_RENDERER) + " (" + gl_text(GL_VENDOR) + ")");

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no layout file next to the game
    ImGui::StyleColorsDark();
    load_interface_fonts();
    ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    w.imgui = true;

#ifdef HUNT_HAS_SOUND
    // Sound comes with the window; what already plays (the first scene's music)
    // moves over to it. Without a device the game stays silent.
    MediaSystem* media = engine.service<MediaSystem>();
    bool sound = false;
    if (auto* library = dynamic_cast<ContentLibrary*>(engine.content()); media && library)
        if (auto output = OpenAlOutput::open(library->root())) {
            media->set_audio_output(std::move(output));
            sound = true;
        }
#endif

    UiService* ui = engine.service<UiService>();
    if (!ui)
        ui = &engine.add_service(std::make_unique<UiService>(engine, UiService::default_screen_size));
    // The content is laid out for the default size; the window scales it.
    ui->set_layout_reference(UiService::default_screen_size);
    Gui* previous_gui = engine.headless_gui();
    engine.set_headless_gui(&ui->gui());

    auto scene = std::make_unique<SceneRenderer>();
    auto painter = std::make_unique<WidgetPainter>();
    DeviceInput own_device(engine);
    DeviceInput& device = options.device ? *options.device : own_device;
    SdlInput sdl_input(device);
    bool relative_mouse = false;
    int exit_code = 0;
    auto last = std::chrono::steady_clock::now();

    for (int frame = 1; options.frames <= 0 || frame <= options.frames; ++frame) {
        int window_w = 0, window_h = 0, pixels_w = 0, pixels_h = 0;
        SDL_GetWindowSize(w.window, &window_w, &window_h);
        SDL_GL_GetDrawableSize(w.window, &pixels_w, &pixels_h);
        const glm::vec2 window_size{static_cast<float>(window_w), static_cast<float>(window_h)};

        if (options.before_frame)
            options.before_frame(frame);
        bool quit = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            const ImGuiIO& io = ImGui::GetIO();
            if (event.type == SDL_QUIT)
                quit = true;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                     event.window.windowID == SDL_GetWindowID(w.window))
                quit = true;
            else
                sdl_input.handle(event, window_size, {io.WantCaptureKeyboard, io.WantCaptureMouse});
        }
        device.begin_frame(window_size);

        const auto now = std::chrono::steady_clock::now();
        const double dt = options.fixed_frame_seconds > 0.0
                              ? options.fixed_frame_seconds
                              : std::min(std::chrono::duration<double>(now - last).count(), longest_frame_seconds);
        last = now;
        engine.frame(dt);

        // The scene, with the camera effects run on its images after each camera.
        scene->draw(engine, pixels_w, pixels_h);

        painter->update_fonts(); // sizes last frame's texts asked for
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        painter->paint(*ui, *list);
        ImGui::Render();
        glViewport(0, 0, pixels_w, pixels_h);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

        // The game asked to quit (a menu's quit button): this frame is the last.
        if (const Platform* platform = engine.service<Platform>(); platform && platform->quit_requested())
            quit = true;
        const bool last_frame = quit || (options.frames > 0 && frame == options.frames);
        if (last_frame && !options.screenshot.empty() && !write_screenshot(options.screenshot, pixels_w, pixels_h))
            exit_code = 1;
        SDL_GL_SwapWindow(w.window);
        if (quit)
            break;

        // The display settings changed (the settings page): put them on the window.
        if (settings && settings->revision() != applied_revision) {
            applied_revision = settings->revision();
            const DisplaySettings now = settings->display();
            if (!(now == display)) {
                display = now;
                apply_display(w.window, display);
            }
        }
        // The frame-rate cap: the rest of the frame's share of a second is slept.
        if (display.frame_cap > 0 && options.fixed_frame_seconds <= 0.0) {
            const auto frame_end = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(1.0 / display.frame_cap));
            std::this_thread::sleep_until(frame_end);
        }

        // The game holds the pointer during play: relative motion, no cursor. Freed,
        // the cursor comes back at the centre, where the crosshair was.
        const bool captured = device.pointer_captured();
        if (captured != relative_mouse) {
            relative_mouse = captured;
            SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
            SDL_ShowCursor(captured ? SDL_DISABLE : SDL_ENABLE);
            if (!captured)
                SDL_WarpMouseInWindow(w.window, window_w / 2, window_h / 2);
            Log::info(captured ? "desktop: pointer captured (play)" : "desktop: pointer free");
        }
    }
    if (relative_mouse)
        SDL_SetRelativeMouseMode(SDL_FALSE);

    engine.set_headless_gui(previous_gui);
    ui->set_layout_reference({0.0f, 0.0f});
#ifdef HUNT_HAS_SOUND
    // The device closes with the window (a capture file is complete from here on).
    if (sound)
        media->set_audio_output(nullptr);
#endif
    scene.reset(); // GL objects go while the context is current
    painter.reset();
    return exit_code;
}

} // namespace engine::render
