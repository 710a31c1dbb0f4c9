/*
 * Connects components to the running engine: changes of the enabled flag, delayed calls and
 * routines are passed to the current Engine, which keeps the pending work under the behaviour that
 * owns it. Delayed calls named in code and those named by a string meet in schedule_call, once
 * each has been resolved to a MethodInfo.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace engine {

// The flag is stored before the engine is told, so the engine sees the new value. Setting the same
// value again notifies nobody, and a detached component just keeps the flag for later.
void Component::set_enabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_object)
        Engine::current().on_component_enabled_changed(*this);
}

bool Component::is_active_and_enabled() const { return m_running; }

// Usable before attachment too: with neither object nor type it gives "(detached) (component)".
std::string Component::describe() const
{
    std::string type = m_type ? m_type->name() : "component";
    return (m_object ? m_object->path() : std::string("(detached)")) + " (" + type + ")";
}

std::string internal::code_method_name(std::string_view signature)
{
    // "... [with auto Method = &AnimalController::CheckTrue]" (g++) or
    // "... [Method = &AnimalController::CheckTrue]" (clang).
    const size_t at = signature.find("Method = ");
    if (at == std::string_view::npos)
        return "method";
    // "Method = " is 9 characters long. The name ends at ']' or at a ';' that introduces further
    // template arguments, and the class prefix is then cut off, leaving "CheckTrue".
    std::string_view rest = signature.substr(at + 9);
    rest = rest.substr(0, rest.find_first_of(";]"));
    if (const size_t colons = rest.rfind("::"); colons != std::string_view::npos)
        rest = rest.substr(colons + 2);
    return rest.empty() ? std::string("method") : std::string(rest);
}

void internal::start_code_routine(Object& self, Routine (*make)(Object&))
{
    // The cast is sound because code_method, which passes `self` here, accepts only methods of
    // classes derived from Behaviour.
    static_cast<Behaviour&>(self).start_routine(make(self));
}

void Behaviour::schedule_call(const MethodInfo& method, float seconds)
{
    auto& engine = Engine::current();
    // The due time is absolute game time: at 10 s, a delay of 4 gives 14, while a zero or negative
    // delay gives 10.
    engine.delayed_calls().schedule(*this, method, engine.time().now() + (seconds > 0.0f ? seconds : 0.0f));
}

void Behaviour::cancel_call(const MethodInfo& method) { Engine::current().delayed_calls().cancel(*this, method); }

bool Behaviour::call_pending(const MethodInfo& method) const { return Engine::current().delayed_calls().pending(*this, method); }

void Behaviour::invoke(std::string_view method, float seconds)
{
    const TypeInfo* type = type_info();
    const MethodInfo* m = type ? type->find_method(method) : nullptr;
    if (!m) {
        Log::error(describe() + ": delayed call to unknown method '" + std::string(method) + "'");
        return;
    }
    schedule_call(*m, seconds);
}

void Behaviour::cancel_invoke() { Engine::current().delayed_calls().cancel(*this); }

void Behaviour::cancel_invoke(std::string_view method)
{
    // An empty name cancels nothing; the overload without arguments is the one that takes no name.
    if (!method.empty())
        Engine::current().delayed_calls().cancel(*this, method);
}

bool Behaviour::is_invoking(std::string_view method) const { return Engine::current().delayed_calls().pending(*this, method); }

RoutineHandle Behaviour::start_routine(Routine routine)
{
    // A routine cannot run on an object that is not active: it would be stopped at
    // once. Say so instead of dropping it silently.
    if (!game_object().active_in_hierarchy()) {
        // The caller gets an empty handle, and the routine is destroyed without being handed to
        // the engine.
        Log::error(describe() + ": routine not started because the object is inactive");
        return {};
    }
    return Engine::current().routines().start(*this, std::move(routine));
}

void Behaviour::stop_routine(RoutineHandle handle) { Engine::current().routines().stop(handle); }
void Behaviour::stop_all_routines() { Engine::current().routines().stop_all(*this); }

} // namespace engine
