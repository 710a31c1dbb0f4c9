#pragma once
// Components: the units of behaviour and data attached to scene objects.
//
// `Component` is the base of every component, passive data included (colliders,
// widgets): it has the lifecycle moments "created", "enabled", "disabled" and
// "destroyed". `Behaviour` adds the per-frame moments, the events, delayed calls by
// method name and routines. The engine calls the hooks in the frame order described
// in engine/core/engine.h; a hook that throws is logged and the frame goes on.
//
// Per-frame work is opt-in: a behaviour joins the list of a per-frame hook only when
// its class overrides that hook (detected at compile time by `hook_mask<T>()`).

#include "engine/core/guard.h"
#include "engine/core/hook.h"
#include "engine/core/object.h"
#include "engine/core/object_pool.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/type_info.h"

#include <cassert>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Gui;
struct PointerEvent;
class Routine;
class Behaviour;

namespace internal {

template <class F>
struct CodeMethodTraits;
template <class C, class R>
struct CodeMethodTraits<R (C::*)()> {
    using Class = C;
    using Result = R;
};
template <class C, class R>
struct CodeMethodTraits<R (C::*)() noexcept> : CodeMethodTraits<R (C::*)()> { };

// "CheckTrue" from the signature of `code_method<&AnimalController::CheckTrue>`, for
// log lines and for by-name cancels; "method" when the signature does not say.
std::string code_method_name(std::string_view signature);

// Runs a method named in code on a routine-owning component (out of line: the full
// Routine type is not needed here).
void start_code_routine(Object& self, Routine (*make)(Object&));

// The one description of a method named in code, made on its first use.
// A per-frame hook run over a stretch of a hook list (see `HookRuns` below).
using HookRun = size_t (*)(std::vector<Behaviour*>& list, size_t at, size_t count);
struct HookRuns;

template <auto Method>
const MethodInfo& code_method()
{
    using Traits = CodeMethodTraits<decltype(Method)>;
    using C = typename Traits::Class;
    static_assert(std::is_base_of_v<Behaviour, C>, "delayed calls run methods of behaviours");
    static const MethodInfo info{code_method_name(__PRETTY_FUNCTION__), ArgKind::None, [](Object& self, const Arg&) {
                                     if constexpr (std::is_same_v<typename Traits::Result, Routine>)
                                         start_code_routine(self, [](Object& o) { return (static_cast<C&>(o).*Method)(); });
                                     else
                                         (static_cast<C&>(self).*Method)();
                                 }};
    return info;
}

} // namespace internal

class Component : public Object {
public:
    GameObject& game_object() const { return *m_object; }
    Transform& transform() const { return *m_transform; }

    // Whether the component wants to run; it runs when it is enabled and its object
    // is active in the hierarchy.
    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;

    const TypeInfo* type_info() const override { return m_type; }
    // "<object path> (<type>)", for log lines.
    std::string describe() const override;

    template <class T>
    T* get_component() const;

    // The behaviour this component is, or null for passive data; without a cast.
    Behaviour* as_behaviour();

    // Components live in the object pool (object_pool.h): a herd's components of
    // one class sit side by side, and making and freeing one skips the general
    // allocator.
    static void* operator new(size_t bytes) { return internal::pool_allocate(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { internal::pool_free(block, bytes); }
    static void* operator new(size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
    static void operator delete(void* block, std::align_val_t align) noexcept { ::operator delete(block, align); }

    // Lifecycle moments.
    virtual void on_create() { }
    virtual void on_enable() { }
    virtual void on_disable() { }
    virtual void on_destroy() { }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;

    GameObject* m_object = nullptr;
    Transform* m_transform = nullptr; // the object's, cached: read every frame
    const TypeInfo* m_type = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_running = false; // enabled and active, with on_enable delivered
    bool m_destroy_requested = false;
    bool m_is_behaviour = false; // set by Behaviour's constructor
};

class Behaviour : public Component {
public:
    Behaviour() { m_is_behaviour = true; }

    // Per-frame moments (see the frame order in engine.h).
    virtual void on_first_frame() { }
    virtual void on_frame() { }
    virtual void on_physics_step() { }
    virtual void after_frame() { }
    virtual void on_gui(Gui& gui) { }

    // Events.
    virtual void on_trigger_enter(Collider& other) { }
    virtual void on_collision_enter(const Collision& collision) { }
    virtual void on_begin_drag(const PointerEvent& event) { }
    virtual void on_drag(const PointerEvent& event) { }
    virtual void on_end_drag(const PointerEvent& event) { }

    // Delayed calls: `invoke<&AnimalController::CheckTrue>(4.0f)` runs that method of
    // this component `seconds` of game time from now (the method takes no argument
    // and belongs to this component's class or one of its bases). The method is named
    // in code and checked when compiling; nothing is looked up when it is scheduled.
    // The call is dropped if the component is destroyed first; it still runs while
    // the component is disabled or its object inactive, as the game's delayed calls
    // expect. Calls due at one moment run in the order they were scheduled.
    template <auto Method>
    void invoke(float seconds)
    {
        assert((dynamic_cast<typename internal::CodeMethodTraits<decltype(Method)>::Class*>(this)) &&
               "invoke<&T::M>: T must be this component's class or one of its bases");
        schedule_call(internal::code_method<Method>(), seconds);
    }
    template <auto Method>
    void cancel_invoke()
    {
        cancel_call(internal::code_method<Method>());
    }
    template <auto Method>
    bool is_invoking() const
    {
        return call_pending(internal::code_method<Method>());
    }
    // The same by the name a method is registered under for content (a delayed call
    // that content or a test names). An unknown name is logged as an error. Code
    // that calls its own methods uses the typed forms above.
    void invoke(std::string_view method, float seconds);
    void cancel_invoke();
    void cancel_invoke(std::string_view method);
    bool is_invoking(std::string_view method) const;

    // Starts a routine owned by this component: it runs at once up to its first
    // wait, then is resumed by the engine each frame its wait is over. It stops when
    // the object is deactivated or destroyed, or by `stop_routine`.
    RoutineHandle start_routine(Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    bool started() const { return m_started; }
    // How the engine runs this behaviour's class's per-frame hooks; null for a
    // behaviour not made by `make_component` (then each call goes through the
    // virtual hook).
    const internal::HookRuns* hook_runs() const { return m_hook_runs; }

private:
    friend class Engine;
    template <class T>
    friend std::unique_ptr<T> make_component();

    void schedule_call(const MethodInfo& method, float seconds);
    void cancel_call(const MethodInfo& method);
    bool call_pending(const MethodInfo& method) const;

    uint32_t m_hooks = 0;
    const internal::HookRuns* m_hook_runs = nullptr;
    int32_t m_hook_slot[static_cast<int>(Hook::Count)] = {-1, -1, -1, -1};
    bool m_started = false;
    bool m_start_queued = false;
};

inline Behaviour* Component::as_behaviour() { return m_is_behaviour ? static_cast<Behaviour*>(this) : nullptr; }

// Bit mask of the per-frame hooks that `T` overrides.
template <class T>
constexpr uint32_t hook_mask()
{
    uint32_t mask = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if constexpr (!std::is_same_v<decltype(&T::on_frame), void (Behaviour::*)()>)
            mask |= 1u << static_cast<uint32_t>(Hook::Frame);
        if constexpr (!std::is_same_v<decltype(&T::on_physics_step), void (Behaviour::*)()>)
            mask |= 1u << static_cast<uint32_t>(Hook::PhysicsStep);
        if constexpr (!std::is_same_v<decltype(&T::after_frame), void (Behaviour::*)()>)
            mask |= 1u << static_cast<uint32_t>(Hook::AfterFrame);
        if constexpr (!std::is_same_v<decltype(&T::on_gui), void (Behaviour::*)(Gui&)>)
            mask |= 1u << static_cast<uint32_t>(Hook::Gui);
    }
    return mask;
}

namespace internal {

// The per-frame hooks of one class, run without a virtual call. A hook list keeps
// the order behaviours started in; where several behaviours of one class follow
// each other (a herd made from one template), the engine hands the whole stretch to
// their class's run, which calls the hook by its qualified name, so the compiler can
// inline it into the loop. The run stops at the first behaviour of another class
// and returns where it stopped; holes (null) and behaviours before their first frame
// are passed over exactly as the engine's own walk does.
struct HookRuns {
    HookRun frame = nullptr;
    HookRun physics_step = nullptr;
    HookRun after_frame = nullptr;
};

// Logs what a hook threw, naming the behaviour and the moment (engine.cpp).
void report_hook_exception(Behaviour& behaviour, Hook hook);

template <class T>
struct HookRunsOf {
    static const HookRuns runs;
};

template <class T, Hook H>
void call_hook(T& t)
{
    // A class that hides its override (private) is called through the virtual hook.
    if constexpr (H == Hook::Frame) {
        if constexpr (requires { t.T::on_frame(); })
            t.T::on_frame();
        else
            static_cast<Behaviour&>(t).on_frame();
    } else if constexpr (H == Hook::PhysicsStep) {
        if constexpr (requires { t.T::on_physics_step(); })
            t.T::on_physics_step();
        else
            static_cast<Behaviour&>(t).on_physics_step();
    } else {
        if constexpr (requires { t.T::after_frame(); })
            t.T::after_frame();
        else
            static_cast<Behaviour&>(t).after_frame();
    }
}

template <class T, Hook H>
size_t run_hook_of(std::vector<Behaviour*>& list, size_t at, size_t count)
{
    const HookRuns* mine = &HookRunsOf<T>::runs;
    // Indexed, never iterated: a hook may start behaviours, which grows the list.
    for (; at < count; ++at) {
        Behaviour* b = list[at];
        if (!b)
            continue;
        if (b->hook_runs() != mine)
            break;
        if (!b->started())
            continue;
        try {
            call_hook<T, H>(static_cast<T&>(*b));
        } catch (...) {
            report_hook_exception(*b, H);
        }
    }
    return at;
}

template <class T, Hook H>
constexpr HookRun hook_run_for()
{
    if constexpr ((hook_mask<T>() & (1u << static_cast<uint32_t>(H))) != 0)
        return &run_hook_of<T, H>;
    else
        return nullptr;
}

template <class T>
const HookRuns HookRunsOf<T>::runs = {hook_run_for<T, Hook::Frame>(), hook_run_for<T, Hook::PhysicsStep>(),
                                      hook_run_for<T, Hook::AfterFrame>()};

} // namespace internal

// Creates a component of type `T`, ready to be attached to an object.
template <class T>
std::unique_ptr<T> make_component()
{
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>();
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        auto& b = static_cast<Behaviour&>(*component);
        b.m_hooks = hook_mask<T>();
        if constexpr (hook_mask<T>() != 0)
            b.m_hook_runs = &internal::HookRunsOf<T>::runs;
    }
    return component;
}

} // namespace engine
