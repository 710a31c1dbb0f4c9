#pragma once
// The health panel's demonstration: six buttons, each one operation on
// `HealthSystem::Instance` (10 damage, 10 heal, 10 mana used, 10 mana restored,
// maximum health +10 %, maximum mana +10 %). Without a panel in the scene a press
// is logged and does nothing.
//
// Content: {"type": "Demo"}, buttons bound to "Button1" ... "Button6".

#include "engine/core/component.h"

class Demo final : public engine::Behaviour {
public:
    void Button1();
    void Button2();
    void Button3();
    void Button4();
    void Button5();
    void Button6();
};
