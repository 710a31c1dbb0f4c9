/*
 * Drives the game frame by frame and carries objects and components through creation, running and
 * destruction. frame() advances time, then runs first frames, physics, the frame hook, delayed
 * calls, routines and the late hook, and ends with the queued destructions and scene work. Running
 * behaviours sit in one list per hook, and objects in m_objects; whatever leaves becomes a null
 * hole, so walks by index stay valid until compact() closes the holes at the end of the frame.
 * Work put off to later is queued by object id, which resolves to null once the object is gone.
 */
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
// With a step of 0.02 s, a frame of 1 s has 50 steps due: 8 run, and the 0.84 s left over are
// dropped in run_physics().
constexpr int max_physics_steps_per_frame = 8;
// An on_destroy that requests more destruction fills the queue for another round; what is left
// after the last round waits for the end of the next frame.
constexpr int max_destruction_rounds = 16;
} // namespace

size_t internal::service_slot(std::type_index type)
{
    static std::mutex mutex;
    static std::unordered_map<std::type_index, size_t> slots;
    std::lock_guard lock(mutex);
    // The first request for a type gives it the next number, counted from 0. The table is shared
    // by every engine, so a type has the same slot in each.
    return slots.try_emplace(type, slots.size()).first->second;
}

void Engine::index_service(size_t slot, Service* service)
{
    if (slot >= m_service_slots.size())
        m_service_slots.resize(slot + 1, nullptr);
    m_service_slots[slot] = service;
}

Engine::Engine() : Engine(Config{}) { }

Engine::Engine(Config config) : m_config(config), m_random(config.seed), m_scenes(*this)
{
    // Engines nest: each remembers the one before it together with its clock, and its destructor
    // puts them back, so they must be destroyed in the reverse order of their making.
    m_previous = s_current;
    s_current = this;
    m_previous_time = internal::current_time;
    internal::current_time = &m_time;
}

Engine::~Engine()
{
    m_scenes.wait_for_background_work();
    // Routines first: their frames may hold handles into objects.
    m_routines.clear();
    // The scene goes as at a scene switch: the services let go of it first, and the
    // delayed calls are dropped at once rather than cancelled one object at a time.
    for (auto& s : m_services)
        guarded(nullptr, "scene unloading", [&] { s->scene_unloading(); });
    m_delayed_calls.clear();
    for (auto& o : m_objects)
        if (o && !o->transform().parent())
            destroy_tree_now(*o);
    m_objects.clear();
    // Objects may have scheduled calls again from their on_disable or on_destroy.
    m_delayed_calls.clear();
    // Services go after the objects, which may still call them while being destroyed.
    m_service_slots.clear();
    while (!m_services.empty())
        m_services.pop_back();
    m_content.reset();
    s_current = m_previous;
    internal::current_time = m_previous_time;
}


// ---------------------------------------------------------------------------
// Frame loop

void Engine::frame(double unscaled_seconds)
{
    m_time.advance(unscaled_seconds);
    for (auto& s : m_services)
        guarded(nullptr, "service frame start", [&] { s->frame_start(); });
    // Ahead of physics and the frame hook, which skip a behaviour that has not had its first
    // frame.
    run_first_frames();
    run_physics();
    run_hook(Hook::Frame);
    m_delayed_calls.run_due(m_time.now());
    m_routines.step(m_time.frame_count(), m_time.now());
    run_hook(Hook::AfterFrame);
    if (m_headless_gui)
        run_gui(*m_headless_gui);
    end_of_frame();
}

void Engine::run_first_frames()
{
    if (m_pending_first_frames.empty())
        return;
    std::vector<ObjectId> pending;
    // Swapped out, so behaviours enabled by a first frame queue for the next one instead of
    // growing the list being walked.
    pending.swap(m_pending_first_frames);
    auto& table = internal::ObjectTable::instance();
    for (ObjectId id : pending) {
        auto* b = static_cast<Behaviour*>(table.get(id));
        if (!b)
            continue;
        // Cleared before the checks, so start_running() can queue a behaviour that was switched
        // off in the meantime.
        b->m_start_queued = false;
        if (!b->m_running || b->m_started)
            continue; // queued again the next time it is enabled
        // Set before the hook, so a behaviour that switches itself off and on there is not queued
        // a second time, and one that throws is not retried.
        b->m_started = true;
        guarded(b, "first frame", [&] { b->on_first_frame(); });
    }
}

void internal::report_hook_exception(Behaviour& behaviour, Hook hook)
{
    switch (hook) {
    case Hook::Frame:
        report_exception(&behaviour, "frame");
        break;
    case Hook::PhysicsStep:
        report_exception(&behaviour, "physics step");
        break;
    case Hook::AfterFrame:
        report_exception(&behaviour, "after frame");
        break;
    default:
        report_exception(&behaviour, "hook");
        break;
    }
}

template <Hook H, void (Behaviour::*Method)()>
static void walk(std::vector<Behaviour*>& list)
{
    // By index over the count at the start: behaviours that join during the walk
    // wait for their first frame, and those that leave are null holes. Stretches of
    // one class go to that class's own run (component.h), which calls the hook
    // without a virtual call.
    const size_t count = list.size();
    size_t i = 0;
    while (i < count) {
        Behaviour* b = list[i];
        if (!b) {
            ++i;
            continue;
        }
        if (const internal::HookRuns* runs = b->hook_runs()) {
            const internal::HookRun run = H == Hook::Frame         ? runs->frame
                                          : H == Hook::PhysicsStep ? runs->physics_step
                                                                   : runs->after_frame;
            // Without a run for this hook the behaviour takes the virtual call below. A run
            // returns the index to go on from.
            if (run) {
                i = run(list, i, count);
                continue;
            }
        }
        // A behaviour enabled since run_first_frames() is in the list but not started, and waits.
        if (b->started()) {
            try {
                (b->*Method)();
            } catch (...) {
                internal::report_hook_exception(*b, H);
            }
        }
        ++i;
    }
}

void Engine::run_hook(Hook hook)
{
    auto& list = m_hooks[static_cast<size_t>(hook)];
    switch (hook) {
    case Hook::Frame:
        walk<Hook::Frame, &Behaviour::on_frame>(list);
        break;
    case Hook::PhysicsStep:
        walk<Hook::PhysicsStep, &Behaviour::on_physics_step>(list);
        break;
    case Hook::AfterFrame:
        walk<Hook::AfterFrame, &Behaviour::after_frame>(list);
        break;
    default:
        break;
    }
}

void Engine::run_physics()
{
    const float step = m_time.fixed_delta();
    m_physics_accumulator += m_time.delta();
    int steps = 0;
    // With a step of 0.02 s, 0.005 s carried over and a frame of 0.05 s, two steps run and 0.015 s
    // stay for the next frame.
    while (m_physics_accumulator >= step && steps < max_physics_steps_per_frame) {
        m_time.set_in_physics(true);
        run_hook(Hook::PhysicsStep);
        for (auto& s : m_services)
            guarded(nullptr, "physics step", [&] { s->physics_step(step); });
        m_time.set_in_physics(false);
        m_physics_accumulator -= step;
        ++steps;
    }
    // A long frame does not build up a debt of steps that would stall later frames.
    if (steps == max_physics_steps_per_frame && m_physics_accumulator > step)
        m_physics_accumulator = 0.0;
}

void Engine::run_gui(Gui& gui)
{
    auto& list = m_hooks[static_cast<size_t>(Hook::Gui)];
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        if (b && b->m_started)
            guarded(b, "gui", [&] { b->on_gui(gui); });
    }
}

void Engine::end_of_frame()
{
    process_destructions();
    m_scenes.end_of_frame();
    for (auto& s : m_services)
        guarded(nullptr, "service frame end", [&] { s->frame_end(); });
    // By now the frame's walks, destructions and scene work are over, so entries can move to other
    // indices.
    if (m_compact_needed)
        compact();
    m_input.end_frame();
}

// ---------------------------------------------------------------------------
// Objects

GameObject& Engine::create_object(std::string name, Transform* parent, Activation activation)
{
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& ref = *object;
    // Must equal the object's place in m_objects: destroy_tree_now() empties the slot it names.
    ref.m_index = m_objects.size();
    m_objects.push_back(std::move(object));
    ref.m_activation_suspended = activation == Activation::Deferred;
    if (parent)
        ref.transform().set_parent(parent, ParentMode::KeepLocal);
    else
        ref.update_active_in_hierarchy(true);
    return ref;
}

void Engine::activate_deferred(GameObject& root)
{
    // The lambda receives itself as an argument in order to recurse. The whole tree is cleared
    // before anything is activated, so no descendant is still marked as suspended when the root's
    // turn comes.
    auto clear = [](auto& self, GameObject& o) -> void {
        o.m_activation_suspended = false;
        for (Transform* c : o.transform().children())
            self(self, c->game_object());
    };
    clear(clear, root);
    Transform* parent = root.transform().parent();
    root.update_active_in_hierarchy(parent ? parent->game_object().active_in_hierarchy() : true);
}

void Engine::destroy(Object& object, float delay)
{
    // Only the id and the due time are kept, and the object is not marked as requested yet.
    // process_destructions() makes the request anew once it falls due, if the object still exists.
    if (delay > 0.0f) {
        m_delayed_destroys.push_back({object.id(), m_time.now() + delay});
        return;
    }
    if (auto* o = dynamic_cast<GameObject*>(&object)) {
        if (o->m_destroy_requested)
            return;
        o->m_destroy_requested = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::error(c->describe() + ": a transform cannot be destroyed on its own; destroy its object instead");
            return;
        }
        if (c->m_destroy_requested)
            return;
        c->m_destroy_requested = true;
    } else {
        Log::error(object.describe() + ": only scene objects and components can be destroyed");
        return;
    }
    m_destroy_queue.push_back(object.id());
}

// Does not wait for the end of the frame: the object and its descendants are freed on return, and
// references to them are dangling.
void Engine::destroy_immediate(GameObject& object) { destroy_tree_now(object); }

void Engine::process_destructions()
{
    if (!m_delayed_destroys.empty()) {
        const double now = m_time.now();
        auto& table = internal::ObjectTable::instance();
        for (auto& d : m_delayed_destroys)
            if (d.due <= now)
                if (Object* o = table.get(d.target))
                    destroy(*o);
        std::erase_if(m_delayed_destroys, [&](const DelayedDestroy& d) { return d.due <= now; });
    }
    for (int round = 0; round < max_destruction_rounds && !m_destroy_queue.empty(); ++round) {
        std::vector<ObjectId> queue;
        queue.swap(m_destroy_queue);
        auto& table = internal::ObjectTable::instance();
        for (ObjectId id : queue) {
            // Null when an earlier entry took it along, as a parent does its child; both casts
            // then give null and the entry is skipped.
            Object* o = table.get(id);
            if (auto* go = dynamic_cast<GameObject*>(o))
                destroy_tree_now(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroy_component_now(*c);
        }
    }
}

void Engine::destroy_tree_now(GameObject& object)
{
    // Deactivate first so every running component gets `on_disable` and every
    // routine stops, then `on_destroy` top-down, then free bottom-up.
    object.m_destroy_requested = true;
    object.update_active_in_hierarchy(false);
    auto notify = [](auto& self, GameObject& o) -> void {
        o.m_destroy_requested = true;
        for (size_t i = 0; i < o.m_components.size(); ++i) {
            Component* c = o.m_components[i].get();
            if (c->m_created) {
                // Cleared first, so on_destroy runs at most once even if the tree is destroyed
                // again from inside it. A component that was never created gets no on_destroy.
                c->m_created = false;
                guarded(c, "destroyed", [&] { c->on_destroy(); });
            }
        }
        for (size_t i = 0; i < o.transform().child_count(); ++i)
            self(self, o.transform().child(i)->game_object());
    };
    notify(notify, object);
    // Unlinked only after the notifications, so on_destroy can still reach the parent.
    if (Transform* parent = object.transform().parent())
        std::erase(parent->m_children, &object.transform());
    object.transform().m_parent = nullptr;
    ++object.transform().m_changes;
    auto release = [this](auto& self, GameObject& o) -> void {
        // Copied, because the list is emptied before the recursion frees the children.
        auto children = o.transform().m_children;
        o.transform().m_children.clear();
        for (Transform* c : children) {
            c->m_parent = nullptr;
            ++c->m_changes;
            self(self, c->game_object());
        }
        size_t index = o.m_index;
        if (index < m_objects.size() && m_objects[index].get() == &o) {
            // Frees the object, so `o` must not be used after this. The slot stays as a null hole,
            // which keeps the other objects' indices right until compact().
            m_objects[index].reset();
            m_compact_needed = true;
        }
    };
    release(release, object);
}

void Engine::destroy_component_now(Component& component)
{
    if (component.m_running)
        stop_running(component);
    if (auto* b = component.as_behaviour())
        m_routines.stop_all(*b);
    if (component.m_created) {
        component.m_created = false;
        guarded(&component, "destroyed", [&] { component.on_destroy(); });
    }
    auto& list = component.game_object().m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
    if (it != list.end())
        list.erase(it);
}

void Engine::unload_scene_objects()
{
    std::vector<GameObject*> doomed;
    // Only roots are tested, so a kept root keeps its descendants too.
    for (auto& o : m_objects)
        if (o && !o->transform().parent() && !o->m_keep_on_load)
            doomed.push_back(o.get());
    auto& table = internal::ObjectTable::instance();
    // Ids rather than pointers, since on_destroy of one root may free another.
    std::vector<ObjectId> ids;
    for (auto* o : doomed)
        ids.push_back(o->id());
    for (ObjectId id : ids)
        if (auto* o = static_cast<GameObject*>(table.get(id)))
            destroy_tree_now(*o);
    m_delayed_destroys.clear();
}

void Engine::notify_scene_loaded()
{
    for (auto& s : m_services)
        guarded(nullptr, "scene loaded", [&] { s->scene_loaded(); });
}

GameObject* Engine::find(std::string_view name) const
{
    // For "Menu/Start/Label" the root must be named Menu, and Start/Label is looked up below it.
    // When that fails, the search goes on with the next root of the same name.
    if (auto slash = name.find('/'); slash != std::string_view::npos) {
        std::string_view root_name = name.substr(0, slash);
        for (auto& o : m_objects)
            if (o && !o->transform().parent() && o->name() == root_name && !o->destroy_requested()) {
                Transform* t = o->transform().find(name.substr(slash + 1));
                if (t && t->game_object().active_in_hierarchy())
                    return &t->game_object();
            }
        return nullptr;
    }
    for (auto& o : m_objects)
        if (o && o->active_in_hierarchy() && !o->destroy_requested() && o->name() == name)
            return o.get();
    return nullptr;
}

GameObject* Engine::find_with_tag(std::string_view tag) const
{
    for (auto& o : m_objects)
        if (o && o->active_in_hierarchy() && !o->destroy_requested() && o->compare_tag(tag))
            return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const
{
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (o && o->active_in_hierarchy() && !o->destroy_requested() && o->compare_tag(tag))
            out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::root_objects() const
{
    // Inactive roots are included, unlike in the searches above.
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (o && !o->transform().parent() && !o->destroy_requested())
            out.push_back(o.get());
    return out;
}

size_t Engine::object_count() const
{
    return static_cast<size_t>(std::count_if(m_objects.begin(), m_objects.end(), [](auto& o) { return o != nullptr; }));
}

// ---------------------------------------------------------------------------
// Lifecycle

void Engine::on_active_changed(GameObject& object, bool active)
{
    auto& components = object.m_components;
    if (active) {
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (c->m_destroy_requested)
                continue;
            if (!c->m_created) {
                // Set before the hook, so a nested activation does not create it twice.
                c->m_created = true;
                guarded(c, "created", [&] { c->on_create(); });
                if (!object.active_in_hierarchy())
                    return; // its creation switched the object off again
            }
            if (c->m_enabled && !c->m_running)
                start_running(*c);
            // on_enable may switch the object off as well; components not reached yet wait for the
            // next activation.
            if (!object.active_in_hierarchy())
                return;
        }
    } else {
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (c->m_running)
                stop_running(*c);
            // stop_running() does not stop routines, so it is done here, for disabled behaviours
            // too.
            if (auto* b = c->as_behaviour())
                m_routines.stop_all(*b);
        }
    }
}

void Engine::on_component_enabled_changed(Component& component)
{
    // Nothing to do yet: on_active_changed() reads m_enabled when the object becomes active.
    if (!component.m_created || !component.game_object().active_in_hierarchy())
        return;
    if (component.m_enabled && !component.m_running)
        start_running(component);
    else if (!component.m_enabled && component.m_running)
        stop_running(component);
}

void Engine::attach_started(Component& component)
{
    if (!component.game_object().active_in_hierarchy())
        return;
    component.m_created = true;
    guarded(&component, "created", [&] { component.on_create(); });
    // Checked again, since on_create may have disabled the component, switched its object off or
    // already got it running.
    if (component.m_enabled && !component.m_running && component.game_object().active_in_hierarchy())
        start_running(component);
}

void Engine::start_running(Component& component)
{
    component.m_running = true;
    if (auto* b = component.as_behaviour()) {
        // Bit h of m_hooks stands for hook h: a value of 5 joins lists 0 and 2.
        for (size_t h = 0; h < static_cast<size_t>(Hook::Count); ++h)
            if (b->m_hooks & (1u << h)) {
                b->m_hook_slot[h] = static_cast<int32_t>(m_hooks[h].size());
                m_hooks[h].push_back(b);
            }
        // m_start_queued prevents a second entry when the behaviour is switched off and on before
        // its first frame.
        if (!b->m_started && !b->m_start_queued) {
            b->m_start_queued = true;
            m_pending_first_frames.push_back(b->id());
        }
    }
    guarded(&component, "enabled", [&] { component.on_enable(); });
}

void Engine::stop_running(Component& component)
{
    component.m_running = false;
    if (auto* b = component.as_behaviour())
        for (size_t h = 0; h < static_cast<size_t>(Hook::Count); ++h)
            if (int32_t slot = b->m_hook_slot[h]; slot >= 0) {
                // Nulled instead of erased: a walk may be going through this list by index, and a
                // shift would make it skip a behaviour.
                m_hooks[h][static_cast<size_t>(slot)] = nullptr;
                b->m_hook_slot[h] = -1;
                m_compact_needed = true;
            }
    guarded(&component, "disabled", [&] { component.on_disable(); });
}

void Engine::compact()
{
    m_compact_needed = false;
    for (size_t h = 0; h < static_cast<size_t>(Hook::Count); ++h) {
        auto& list = m_hooks[h];
        // Erasing keeps the order of the rest, so hooks run in the same order as before. The slots
        // must be renumbered at once, or stop_running() would blank another behaviour's entry.
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->m_hook_slot[h] = static_cast<int32_t>(i);
    }
    std::erase(m_objects, nullptr);
    for (size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i]->m_index = i;
}

} // namespace engine
