#pragma once
// A pick-up stand-in that only reports what touches it: on each collision that
// begins, the name of the other scene object goes to the log. Nothing else happens.
//
// Content: {"type": "PickUpTrigger"} next to a collider (a contact needs a physics
// body on one side).

#include "engine/core/component.h"

class PickUpTrigger final : public engine::Behaviour {
public:
    void on_collision_enter(const engine::Collision& collision) override;
};
