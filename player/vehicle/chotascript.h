#pragma once
// A debug run switch for the vehicle levels: `run` is a static flag that its first
// frame clears and the button bound to `btndonwn` inverts; every frame logs
// "runnnnn" followed by "True" or "False". `btnup` and `chotasabutton` are bound
// to buttons and do nothing.
//
// Twins with one behaviour and a flag each: "chotascript" and
// "SniperMode.chotascript".

#include "engine/core/component.h"

namespace vehicle {

template <class Self>
class RunSwitch : public engine::Behaviour {
public:
    static bool run;

    void on_first_frame() override { run = false; }
    void on_frame() override;

    void btndonwn() { run = !run; }
    void btnup() { }
    void chotasabutton() { }
};

} // namespace vehicle

class chotascript final : public vehicle::RunSwitch<chotascript> { };

namespace SniperMode {
class chotascript final : public vehicle::RunSwitch<SniperMode::chotascript> { };
} // namespace SniperMode

// Both twins are instantiated once, in chotascript.cpp, where `run` is defined.
extern template class vehicle::RunSwitch<chotascript>;
extern template class vehicle::RunSwitch<SniperMode::chotascript>;
