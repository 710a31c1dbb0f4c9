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

#include "engine/core/hook.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/type_info.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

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
};

class Behaviour : public Component {
public:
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

private:
    friend class Engine;
    template <class T>
    friend std::unique_ptr<T> make_component();

    void schedule_call(const MethodInfo& method, float seconds);
    void cancel_call(const MethodInfo& method);
    bool call_pending(const MethodInfo& method) const;

    uint32_t m_hooks = 0;
    int32_t m_hook_slot[static_cast<int>(Hook::Count)] = {-1, -1, -1, -1};
    bool m_started = false;
    bool m_start_queued = false;
};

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

// Creates a component of type `T`, ready to be attached to an object.
template <class T>
std::unique_ptr<T> make_component()
{
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>();
    if constexpr (std::is_base_of_v<Behaviour, T>)
        static_cast<Behaviour&>(*component).m_hooks = hook_mask<T>();
    return component;
}

} // namespace engine
