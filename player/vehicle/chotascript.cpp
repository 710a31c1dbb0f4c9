/*
 * Logs the flag every frame. It is static, so all objects of one twin share it, and the first
 * frame of any of them clears it for the rest.
 */
#include "player/vehicle/chotascript.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

#include <string>

namespace vehicle {

template <class Self>
bool RunSwitch<Self>::run = false;

template <class Self>
void RunSwitch<Self>::on_frame()
{
    engine::Log::info(std::string("runnnnn") + (run ? "True" : "False"));
}

template class RunSwitch<chotascript>;
template class RunSwitch<SniperMode::chotascript>;

} // namespace vehicle

ENGINE_REGISTER_TWINS(chotascript, "chotascript", SniperMode::chotascript, "SniperMode.chotascript")
{
    r.static_field("run", Self::run);
}
