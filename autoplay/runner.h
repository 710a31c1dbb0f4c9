#pragma once
// Runs the bot's journeys on the shipped content: one fresh game per journey (the
// statics reset, a temporary data folder, a seeded random source, frames of 1/60 s,
// frame-exact scene loads, web requests refused at once so that their timing never
// shows), then one summary line:
//     autoplay: journey=first-start result=OK scene=MainMenuSniper coins=500 progress=...
//
//     autoplay::Options options{.content_root = "content", .seed = 3};
//     autoplay::Result r = autoplay::run_journey("story-desert", options);
//
// `hunt autoplay` and the flow tests call these; the window variant hands the frames
// to the desktop loop (`Options::window`).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class DeviceInput;
class Engine;
} // namespace engine

namespace autoplay {

// Runs the desktop window's loop on `engine` with `device` as the window's input
// device, calling `frame` at the start of every frame, before the window's events;
// returns when `frame` returns false (the journey is over) or the window is closed,
// with the window's exit code.
using WindowLoop =
    std::function<int(engine::Engine& engine, engine::DeviceInput& device, const std::function<bool()>& frame)>;

struct Options {
    std::filesystem::path content_root = "content";
    uint64_t seed = 1;
    // Where the transcript goes as it is made; null keeps it in the result only.
    std::FILE* out = stdout;
    // The game's own log lines go to standard error as well.
    bool echo_log = false;
    // Set: the journey plays in the window; empty: headless.
    WindowLoop window;
    // With `window` set: the journey plays headless (at full speed) until a line of
    // its transcript contains this text, then on in the window from the next frame.
    // Empty: in the window from the start. The window shows its first frame only
    // then; a journey that ends before the text ends the window with it.
    std::string window_from;
};

struct Result {
    std::string journey;
    bool ok = false;
    std::string reason;   // empty when ok
    std::string scene;    // the active scene at the end
    int coins = 0;        // the stored "score"
    std::string progress; // the stored progress keys, "UnlockLeveld=1 ..."
    std::vector<std::string> transcript;
    std::string summary; // the last line
    // Whether the window took over (always, without `Options::window_from`).
    bool reached_window = false;
};

// Every journey by name, in the order `all` runs them.
const std::vector<std::string>& journey_names();
bool has_journey(const std::string& name);
Result run_journey(const std::string& name, const Options& options);
// A name or "all"; prints the transcripts, for "all" a last line
// "autoplay: N journeys, N ok"; 0 when every journey is OK.
int run(const std::string& name, const Options& options);

} // namespace autoplay
