#pragma once
// Events with persistent bindings, the way content wires buttons and game events to
// methods: each binding names a target object, a component type on it and a method
// registered on that type, with an optional fixed argument. Code can add run-time
// listeners too. Invoking an event calls the bindings in order, then the listeners;
// each call is guarded, so one failing handler does not stop the others.
//
// `ValueEvent<T>` passes a value (a slider's new value, say) to bindings that give
// no fixed argument and to its listeners.

#include "engine/core/ref.h"
#include "engine/core/type_info.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

struct EventBinding {
    Ref<GameObject> target;
    const TypeInfo* component = nullptr;
    const MethodInfo* method = nullptr;
    Arg arg;             // the fixed argument; monostate for none
    std::string source;  // where the binding came from, for log lines
};

namespace internal {
// Calls one binding with `arg`; logs (without throwing) a missing target.
void call_binding(const EventBinding& binding, const Arg& arg);
} // namespace internal

class Event {
public:
    void invoke() const;
    void add_listener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    // Removes the run-time listeners; persistent bindings stay.
    void remove_all_listeners() { m_listeners.clear(); }
    std::vector<EventBinding>& bindings() { return m_bindings; }
    const std::vector<EventBinding>& bindings() const { return m_bindings; }
    size_t listener_count() const { return m_listeners.size(); }

private:
    std::vector<EventBinding> m_bindings;
    std::vector<std::function<void()>> m_listeners;
};

template <class T>
class ValueEvent {
public:
    void invoke(const T& value) const
    {
        // Copies, so a handler that changes the lists does not disturb this call.
        auto bindings = m_bindings;
        for (auto& b : bindings)
            internal::call_binding(b, b.arg.index() == 0 ? Arg(value) : b.arg);
        auto listeners = m_listeners;
        for (auto& l : listeners)
            invoke_listener(l, value);
    }
    void add_listener(std::function<void(const T&)> listener) { m_listeners.push_back(std::move(listener)); }
    void remove_all_listeners() { m_listeners.clear(); }
    std::vector<EventBinding>& bindings() { return m_bindings; }
    const std::vector<EventBinding>& bindings() const { return m_bindings; }

private:
    static void invoke_listener(const std::function<void(const T&)>& l, const T& value);
    std::vector<EventBinding> m_bindings;
    std::vector<std::function<void(const T&)>> m_listeners;
};

void invoke_guarded_listener(const std::function<void()>& listener);

template <class T>
void ValueEvent<T>::invoke_listener(const std::function<void(const T&)>& l, const T& value)
{
    invoke_guarded_listener([&] { l(value); });
}

} // namespace engine
