#pragma once
// Scenes by name or build index. A load replaces the current scene: every object not
// marked to survive scene loads is destroyed and the new scene's objects are built.
// A synchronous load takes effect at the end of the frame that asked for it, so the
// rest of that frame still runs; an asynchronous load parses on a worker thread and
// switches at the end of the first frame after parsing is done.
//
// Frame-exact loads (off by default; the autoplay bot and tests that replay a run
// turn them on): how many frames a background parse takes depends on the machine,
// so with `set_frame_exact_loads(true)` an asynchronous load is parsed on the main
// thread at the end of the first frame that begins after the request, as if parsing
// took exactly that frame. Until then progress reads 0 and the frame in which the
// request was made runs to its end with the old scene (a loading overlay is seen for
// a frame); then progress is 0.9 and the switch happens there, or, while
// `allow_scene_activation` is false, at the end of the frame in which it is set
// again. The same run then switches at the same frame on every machine, and the
// parse's log lines fall at a fixed point in the frame.

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class SceneData;

class AsyncOperation {
public:
    // 0 while parsing, 0.9 when ready to switch, 1 once the scene is active.
    float progress() const { return m_progress.load(); }
    bool is_done() const { return m_done.load(); }
    // When false, the switch waits (progress stays at 0.9) until it is set again.
    bool allow_scene_activation = true;

private:
    friend class SceneManager;
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_done{false};
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : m_engine(engine) { }
    ~SceneManager();

    // False (with an error logged) when no scene of that name or index is in the
    // build list; nothing else changes then.
    bool load_scene(std::string_view name);
    bool load_scene(int build_index);
    std::shared_ptr<AsyncOperation> load_scene_async(std::string_view name);
    std::shared_ptr<AsyncOperation> load_scene_async(int build_index);

    // Name and build index of the active scene ("" and -1 before the first load).
    const std::string& active_scene_name() const { return m_active_name; }
    int active_scene_index() const { return m_active_index; }
    int build_index_of(std::string_view name) const;
    int scene_count() const;

    void set_frame_exact_loads(bool on) { m_frame_exact = on; }
    bool frame_exact_loads() const { return m_frame_exact; }

    // Waits for a scene still being parsed in the background (engine shutdown).
    void wait_for_background_work();
    // Engine only: performs a requested switch at the end of a frame.
    void end_of_frame();
    // Builds a scene now (start-up, tools). False when it cannot be parsed.
    bool load_now(std::string_view name);

private:
    struct AsyncLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        std::future<std::shared_ptr<const SceneData>> parsed;
        uint64_t requested_in_frame = 0; // frame-exact loads: the frame count at the request
    };

    std::optional<std::string> resolve(std::string_view name) const;
    void switch_to(const SceneData& scene);

    Engine& m_engine;
    std::optional<std::string> m_requested;
    std::optional<AsyncLoad> m_async;
    std::string m_active_name;
    int m_active_index = -1;
    bool m_frame_exact = false;
};

} // namespace engine
