#include "engine/render/desktop.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/input/device_input.h"
#include "engine/media/media_system.h"
#include "engine/platform/platform.h"
#include "engine/render/scene_renderer.h"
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
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

namespace engine::render {

namespace {

// Frames longer than this (a breakpoint, a stalled window) advance the game by
// this much only, so nothing jumps.
constexpr double longest_frame_seconds = 0.1;

Key key_for(SDL_Keycode code)
{
    switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_w: return Key::W;
    case SDLK_a: return Key::A;
    case SDLK_s: return Key::S;
    case SDLK_d: return Key::D;
    case SDLK_q: return Key::Q;
    case SDLK_e: return Key::E;
    case SDLK_r: return Key::R;
    case SDLK_f: return Key::F;
    case SDLK_p: return Key::P;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::None;
    }
}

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
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::warning(std::string("desktop: no display: ") + SDL_GetError());
        return no_display;
    }
    w.sdl = true;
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
    w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(options.width, 64),
                                std::max(options.height, 64), SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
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
    Gui* previous_gui = engine.headless_gui();
    engine.set_headless_gui(&ui->gui());

    auto scene = std::make_unique<SceneRenderer>();
    auto painter = std::make_unique<WidgetPainter>();
    DeviceInput own_device(engine);
    DeviceInput& device = options.device ? *options.device : own_device;
    bool relative_mouse = false;
    int exit_code = 0;
    auto last = std::chrono::steady_clock::now();

    for (int frame = 1; options.frames <= 0 || frame <= options.frames; ++frame) {
        int window_w = 0, window_h = 0, pixels_w = 0, pixels_h = 0;
        SDL_GetWindowSize(w.window, &window_w, &window_h);
        SDL_GL_GetDrawableSize(w.window, &pixels_w, &pixels_h);
        const glm::vec2 window_size{static_cast<float>(window_w), static_cast<float>(window_h)};
        auto to_screen = [&](int x, int y) { return glm::vec2(static_cast<float>(x), window_size.y - static_cast<float>(y)); };

        if (options.before_frame)
            options.before_frame(frame);
        bool quit = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            const ImGuiIO& io = ImGui::GetIO();
            switch (event.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID == SDL_GetWindowID(w.window))
                    quit = true;
                break;
            case SDL_KEYDOWN:
                if (!io.WantCaptureKeyboard && !event.key.repeat)
                    device.key_down(key_for(event.key.keysym.sym));
                break;
            case SDL_KEYUP:
                device.key_up(key_for(event.key.keysym.sym));
                break;
            case SDL_MOUSEMOTION:
                device.mouse_move(to_screen(event.motion.x, event.motion.y),
                                  {static_cast<float>(event.motion.xrel), static_cast<float>(-event.motion.yrel)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const Key k = event.button.button == SDL_BUTTON_LEFT ? Key::Mouse0 : event.button.button == SDL_BUTTON_RIGHT ? Key::Mouse1 : Key::None;
                const glm::vec2 p = to_screen(event.button.x, event.button.y);
                if (event.type == SDL_MOUSEBUTTONUP)
                    device.mouse_button_up(k, p);
                else if (!io.WantCaptureMouse)
                    device.mouse_button_down(k, p);
                break;
            }
            default:
                break;
            }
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
