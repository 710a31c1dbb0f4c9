#include "player/vehicle/chotascript.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/statics.h"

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

ENGINE_STATICS(chotascript::run, SniperMode::chotascript::run);

namespace {
template <class T>
void register_run_switch(engine::TypeBuilder<T>& r)
{
    r.method("btndonwn", &T::btndonwn);
    r.method("btnup", &T::btnup);
    r.method("chotasabutton", &T::chotasabutton);
}
} // namespace

ENGINE_REGISTER(chotascript, "chotascript") { register_run_switch(r); }
ENGINE_REGISTER(SniperMode::chotascript, "SniperMode.chotascript") { register_run_switch(r); }
