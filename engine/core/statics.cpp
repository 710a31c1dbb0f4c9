/*
 * Keeps the callbacks that restore static fields and runs them in the order they were added.
 */
#include "engine/core/statics.h"

namespace engine {

namespace {
std::vector<std::function<void()>>& resets()
{
    // Built on first call, so static initialisers can register in any file order.
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace

void internal::add_statics_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void reset_statics()
{
    for (auto& r : resets())
        r();
}

} // namespace engine
