#pragma once
// Run-wide static state of the game (static fields holding the game's blackboard and
// instance references) is plain static members. A class declares its statics in its
// registration block (`r.static_field("EnemyCounter", Constants::EnemyCounter)`,
// reflection.h); statics of code that content never names (a file's own listeners)
// are listed with
//
//     ENGINE_STATICS(s_listeners, s_published);
//
// Either records the initial values at start-up; `reset_statics()` restores them.
// Only tests call it, so each test starts from a freshly started game.

#include <functional>
#include <vector>

namespace engine {

namespace internal {
void add_statics_reset(std::function<void()> reset);

template <class... T>
bool register_statics(T&... fields)
{
    // Copies taken now, during static initialisation, are the initial values.
    add_statics_reset([... initial = fields, &fields...]() mutable { ((fields = initial), ...); });
    return true;
}
} // namespace internal

void reset_statics();

} // namespace engine

#define ENGINE_STATICS_CONCAT2(a, b) a##b
#define ENGINE_STATICS_CONCAT(a, b) ENGINE_STATICS_CONCAT2(a, b)
#define ENGINE_STATICS(...) ENGINE_STATICS_I(__COUNTER__, __VA_ARGS__)
#define ENGINE_STATICS_I(ID, ...) \
    static const bool ENGINE_STATICS_CONCAT(engine_statics_, ID) = ::engine::internal::register_statics(__VA_ARGS__)
