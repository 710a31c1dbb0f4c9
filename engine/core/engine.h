#pragma once
// The runtime instance: objects, the frame loop, time, random, input, delayed calls,
// routines, scenes, content and services. One engine runs at a time (tests boot a
// fresh one each); `Engine::current()` reaches it from game code.
//
// Frame order (`Engine::frame`):
//   1. time advances; services' frame_start (background work handed over)
//   2. pending first frames (`on_first_frame`)
//   3. physics: 0..n fixed steps of `on_physics_step`, each followed by the physics
//      services' step and their trigger / collision events
//   4. `on_frame`
//   5. due delayed calls
//   6. resumed routines
//   7. `after_frame`
//   8. `on_gui` (headless: once, with the engine's immediate-mode interface)
//   9. end of frame: destructions, then a requested scene switch; services'
//      frame_end; this frame's input edges are cleared
// Structural changes made during a step (objects created, destroyed, activated)
// never disturb the walk in progress: lists are walked by index, and removals leave
// holes that are compacted at the end of the frame.

#include "engine/core/content_provider.h"
#include "engine/core/delayed_calls.h"
#include "engine/core/hook.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/service.h"
#include "engine/core/time.h"

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Gui;
class Object;
class Transform;

// The components of type `T` on the active objects among `objects`. A template on
// the list too, so that the engine's header does without the object's class.
template <class T, class Objects>
std::vector<T*> components_of(const Objects& objects)
{
    std::vector<T*> out;
    for (auto& o : objects)
        if (o && o->active_in_hierarchy() && !o->destroy_requested())
            for (T* c : o->template get_components<T>())
                out.push_back(c);
    return out;
}

namespace internal {
// A number for each service class, the same in every engine of the process (the
// engine's index of its services).
size_t service_slot(std::type_index type);
} // namespace internal

// Whether a new object runs its "created" moments now or when the caller says so
// (content fills in fields first, then activates the whole tree).
enum class Activation { Now, Deferred };

class Engine {
public:
    struct Config {
        uint64_t seed = 0;
        // Frame time of `step()`, the headless loop.
        double frame_time = 1.0 / 60.0;
    };

    Engine();
    explicit Engine(Config config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. Using it when none exists is a programming error.
    static Engine& current()
    {
        assert(s_current && "no engine is running: create an engine::Engine first (tests: test::Harness::boot)");
        return *s_current;
    }
    static Engine* current_or_null() { return s_current; }

    // ---- Frame loop ----
    void step() { frame(m_config.frame_time); }
    void frame(double unscaled_seconds);
    // Calls `on_gui` of every running behaviour with `gui` (the desktop front end
    // calls it per interface event; the headless loop once per frame).
    void run_gui(Gui& gui);
    void set_headless_gui(Gui* gui) { m_headless_gui = gui; }
    Gui* headless_gui() const { return m_headless_gui; }

    // ---- Objects ----
    GameObject& create_object(std::string name = "GameObject", Transform* parent = nullptr,
                              Activation activation = Activation::Now);
    // Runs the deferred "created" moments of a tree made with Activation::Deferred.
    void activate_deferred(GameObject& root);
    // Destroys an object (with its children) or a component at the end of this
    // frame, or `delay` game seconds from now.
    void destroy(Object& object, float delay = 0.0f);
    // Destroys at once. Tools and the scene switch only: game code uses `destroy`.
    void destroy_immediate(GameObject& object);

    // Active objects only. `name` may be a path from a root ("Canvas/Panel").
    GameObject* find(std::string_view name) const;
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    std::vector<GameObject*> root_objects() const;
    // Every component of type `T` on active objects, in object order (where
    // engine/core/game_object.h is included).
    template <class T>
    std::vector<T*> find_all() const
    {
        return components_of<T>(m_objects);
    }
    size_t object_count() const;

    // ---- Subsystems ----
    TimeState& time() { return m_time; }
    const TimeState& time() const { return m_time; }
    RandomSource& random() { return m_random; }
    Input& input() { return m_input; }
    DelayedCalls& delayed_calls() { return m_delayed_calls; }
    RoutineScheduler& routines() { return m_routines; }
    SceneManager& scenes() { return m_scenes; }

    void set_content(std::unique_ptr<ContentProvider> content) { m_content = std::move(content); }
    // Null when no content is installed (a bare engine in a unit test).
    ContentProvider* content() const { return m_content.get(); }

    template <class T>
    T& add_service(std::unique_ptr<T> service)
    {
        T& ref = *service;
        index_service(internal::service_slot(typeid(T)), service.get());
        m_services.push_back(std::move(service));
        return ref;
    }
    // Adds a service known only by its interface (service factories); it is found
    // by its dynamic type.
    void add_service_erased(std::unique_ptr<Service> service)
    {
        Service& ref = *service;
        index_service(internal::service_slot(typeid(ref)), service.get());
        m_services.push_back(std::move(service));
    }
    // Asked by components as they start (agents, bodies, players): the class's
    // slot is found once, then it is one read.
    template <class T>
    T* service() const
    {
        static const size_t slot = internal::service_slot(typeid(T));
        return slot < m_service_slots.size() ? static_cast<T*>(m_service_slots[slot]) : nullptr;
    }
    const std::vector<std::unique_ptr<Service>>& services() const { return m_services; }

    // ---- Scene switch support (SceneManager) ----
    // Destroys every object not marked to survive scene loads.
    void unload_scene_objects();
    void notify_scene_loaded();

    // ---- Lifecycle plumbing (GameObject, Component) ----
    void on_active_changed(GameObject& object, bool active);
    void on_component_enabled_changed(Component& component);
    void attach_started(Component& component);

private:
    void start_running(Component& component);
    void stop_running(Component& component);
    void run_first_frames();
    void run_hook(Hook hook);
    void run_physics();
    void end_of_frame();
    void process_destructions();
    void destroy_tree_now(GameObject& object);
    void destroy_component_now(Component& component);
    void compact();
    void index_service(size_t slot, Service* service);

    Config m_config;
    TimeState m_time;
    RandomSource m_random;
    Input m_input;
    DelayedCalls m_delayed_calls;
    RoutineScheduler m_routines;
    SceneManager m_scenes;
    std::unique_ptr<ContentProvider> m_content;
    std::vector<std::unique_ptr<Service>> m_services;
    std::vector<Service*> m_service_slots; // by internal::service_slot of the class
    Gui* m_headless_gui = nullptr;

    std::vector<std::unique_ptr<GameObject>> m_objects; // null holes until compaction
    std::vector<Behaviour*> m_hooks[static_cast<size_t>(Hook::Count)];
    std::vector<ObjectId> m_pending_first_frames;
    std::vector<ObjectId> m_destroy_queue;
    struct DelayedDestroy {
        ObjectId target;
        double due;
    };
    std::vector<DelayedDestroy> m_delayed_destroys;
    double m_physics_accumulator = 0.0;
    bool m_compact_needed = false;
    static inline Engine* s_current = nullptr; // read on every delayed call and routine wait
    Engine* m_previous = nullptr;
    TimeState* m_previous_time = nullptr;
};

} // namespace engine
