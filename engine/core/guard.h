#pragma once
// Failure isolation. Every hook, delayed call, routine step and button handler runs
// inside a guard: whatever it throws is logged as an error naming the object and
// the moment, and the engine goes on with the next one.

#include <string_view>
#include <utility>

namespace engine {

class Object;

// Logs the exception being handled ("error: <who>: <moment>: <what>"). Call only
// inside a catch block.
void report_exception(const Object* who, std::string_view moment);

template <class F>
bool guarded(const Object* who, std::string_view moment, F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        report_exception(who, moment);
        return false;
    }
}

} // namespace engine
