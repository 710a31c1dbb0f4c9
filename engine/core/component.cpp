#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace engine {

void Component::set_enabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_object)
        Engine::current().on_component_enabled_changed(*this);
}

bool Component::is_active_and_enabled() const { return m_running; }

std::string Component::describe() const
{
    std::string type = m_type ? m_type->name() : "component";
    return (m_object ? m_object->path() : std::string("(detached)")) + " (" + type + ")";
}

void Behaviour::invoke(std::string_view method, float seconds)
{
    const TypeInfo* type = type_info();
    const MethodInfo* m = type ? type->find_method(method) : nullptr;
    if (!m) {
        Log::error(describe() + ": delayed call to unknown method '" + std::string(method) + "'");
        return;
    }
    auto& engine = Engine::current();
    engine.delayed_calls().schedule(*this, *m, engine.time().now() + (seconds > 0.0f ? seconds : 0.0f));
}

void Behaviour::cancel_invoke() { Engine::current().delayed_calls().cancel(*this); }

void Behaviour::cancel_invoke(std::string_view method)
{
    if (!method.empty())
        Engine::current().delayed_calls().cancel(*this, method);
}

bool Behaviour::is_invoking(std::string_view method) const { return Engine::current().delayed_calls().pending(*this, method); }

RoutineHandle Behaviour::start_routine(Routine routine)
{
    // A routine cannot run on an object that is not active: it would be stopped at
    // once. Say so instead of dropping it silently.
    if (!game_object().active_in_hierarchy()) {
        Log::error(describe() + ": routine not started because the object is inactive");
        return {};
    }
    return Engine::current().routines().start(*this, std::move(routine));
}

void Behaviour::stop_routine(RoutineHandle handle) { Engine::current().routines().stop(handle); }
void Behaviour::stop_all_routines() { Engine::current().routines().stop_all(*this); }

} // namespace engine
