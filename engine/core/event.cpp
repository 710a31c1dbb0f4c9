/*
 * Delivers an event to its handlers. A binding is resolved afresh on each call, from target object
 * to component to method, so it follows the object as it is now; a step that finds nothing is
 * logged and ends that call alone.
 */
#include "engine/core/event.h"

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {

void internal::call_binding(const EventBinding& binding, const Arg& arg)
{
    GameObject* target = binding.target.get();
    if (!target || !binding.method) {
        Log::error("event binding " + binding.source + ": its target object no longer exists");
        return;
    }
    Component* component = binding.component ? target->get_component(*binding.component) : nullptr;
    if (!component) {
        Log::error("event binding " + binding.source + ": " + target->path() + " has no " +
                   (binding.component ? binding.component->name() : std::string("component")));
        return;
    }
    try {
        binding.method->call(*component, arg);
    } catch (...) {
        report_exception(component, "event handler " + binding.method->name);
    }
}

void Event::invoke() const
{
    // Each list is copied before its walk, so a handler may change it. Listeners are copied after
    // the bindings ran, so one added by a binding is called in this same invoke.
    auto bindings = m_bindings;
    for (auto& b : bindings)
        internal::call_binding(b, b.arg);
    auto listeners = m_listeners;
    for (auto& l : listeners)
        invoke_guarded_listener(l);
}

void invoke_guarded_listener(const std::function<void()>& listener)
{
    try {
        listener();
    } catch (...) {
        report_exception(nullptr, "event listener");
    }
}

} // namespace engine
