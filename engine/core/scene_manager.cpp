/*
 * Switches scenes at the end of a frame. The load calls check the build list and only record a
 * request: a name for a synchronous load, or a future and an operation for an asynchronous one.
 * end_of_frame then acts on one of them, the synchronous request first, and both paths meet in
 * switch_to, which replaces the objects and updates the active name and index.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <chrono>

namespace engine {

SceneManager::~SceneManager() { wait_for_background_work(); }

void SceneManager::wait_for_background_work()
{
    // A worker still parsing reads the content provider; it must finish before the
    // provider goes. A deferred (frame-exact) parse has no worker and is dropped.
    if (m_async && m_async->parsed.valid() &&
        m_async->parsed.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
        m_async->parsed.wait();
}

int SceneManager::scene_count() const
{
    auto* content = m_engine.content();
    return content ? static_cast<int>(content->build_list().size()) : 0;
}

int SceneManager::build_index_of(std::string_view name) const
{
    auto* content = m_engine.content();
    if (!content)
        return -1;
    auto& list = content->build_list();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::optional<std::string> SceneManager::resolve(std::string_view name) const
{
    if (build_index_of(name) < 0) {
        Log::error("scene '" + std::string(name) + "' is not in the build list");
        return std::nullopt;
    }
    return std::string(name);
}

bool SceneManager::load_scene(std::string_view name)
{
    auto resolved = resolve(name);
    if (!resolved)
        return false;
    // A later call in the same frame overwrites this, so the last requested scene wins.
    m_requested = *resolved;
    return true;
}

bool SceneManager::load_scene(int build_index)
{
    if (build_index < 0 || build_index >= scene_count()) {
        Log::error("no scene with build index " + std::to_string(build_index));
        return false;
    }
    // content() is not null here: without content scene_count is 0, and the range check has
    // rejected every index.
    m_requested = m_engine.content()->build_list()[static_cast<size_t>(build_index)];
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::load_scene_async(std::string_view name)
{
    auto operation = std::make_shared<AsyncOperation>();
    auto resolved = resolve(name);
    if (!resolved)
        return operation; // never completes: the caller sees no progress
    wait_for_background_work(); // a newer load replaces an older one
    ContentProvider* content = m_engine.content();
    std::string scene = *resolved;
    // Frame-exact: a deferred parse runs on the main thread when the end of frame
    // waits for it.
    const auto policy = m_frame_exact ? std::launch::deferred : std::launch::async;
    // Replaces any earlier load, whose operation then never becomes done. The lambda keeps the raw
    // content pointer but its own copy of the name.
    m_async = AsyncLoad{scene, operation, std::async(policy, [content, scene] { return content->parse_scene(scene); }),
                        m_engine.time().frame_count()};
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::load_scene_async(int build_index)
{
    if (build_index < 0 || build_index >= scene_count()) {
        Log::error("no scene with build index " + std::to_string(build_index));
        return std::make_shared<AsyncOperation>();
    }
    return load_scene_async(m_engine.content()->build_list()[static_cast<size_t>(build_index)]);
}

void SceneManager::end_of_frame()
{
    if (m_requested) {
        std::string name = std::move(*m_requested);
        // Emptied before loading, so that a load requested while the new scene is being built is
        // kept for the next end of frame. A pending asynchronous load also waits until then.
        m_requested.reset();
        load_now(name);
        return;
    }
    if (!m_async)
        return;
    auto& load = *m_async;
    const auto status = load.parsed.wait_for(std::chrono::seconds(0));
    if (status == std::future_status::deferred) {
        // A request made in frame 100 returns here at the end of frame 100 and is parsed by wait()
        // at the end of frame 101. The future is ready from then on, so a held-back switch does
        // not parse again.
        if (m_engine.time().frame_count() <= load.requested_in_frame)
            return; // requested during this frame: it parses during the next one
        load.parsed.wait();
    }
    else if (status != std::future_status::ready)
        return;
    load.operation->m_progress = 0.9f;
    if (!load.operation->allow_scene_activation)
        return;
    auto data = load.parsed.get();
    auto operation = load.operation;
    // load refers into m_async, so data and operation are taken out first. The reset comes before
    // switch_to, or it would discard an asynchronous load started during the switch.
    m_async.reset();
    if (data)
        switch_to(*data);
    // The operation completes even when parsing gave no data; the old scene then stays active.
    operation->m_progress = 1.0f;
    operation->m_done = true;
}

bool SceneManager::load_now(std::string_view name)
{
    auto* content = m_engine.content();
    if (!content) {
        Log::error("cannot load scene '" + std::string(name) + "': no content is installed");
        return false;
    }
    auto data = content->parse_scene(std::string(name));
    if (!data)
        return false;
    switch_to(*data);
    return true;
}

void SceneManager::switch_to(const SceneData& scene)
{
    for (auto& s : m_engine.services())
        s->scene_unloading();
    m_engine.unload_scene_objects();
    // Set before build_scene, so code that runs during the build already reads the new scene's
    // name and index. The index is -1 when load_now was given a scene outside the build list.
    m_active_name = scene.name();
    m_active_index = build_index_of(scene.name());
    m_engine.content()->build_scene(scene);
    m_engine.notify_scene_loaded();
}

} // namespace engine
