#pragma once
// A trigger volume that switches on another one: when any collider enters this
// object's trigger, whatever its tag, the box collider `triggerToActivate` is
// enabled (it stays on; entering again changes nothing).
//
// Without `triggerToActivate` an entry is reported as a content error.
//
// Content:
//   {"type": "EdgeClimbTriggerActivate", "triggerToActivate": "@Ledge#BoxCollider"}
// next to a collider with "is_trigger": true.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class BoxCollider;
}

class EdgeClimbTriggerActivate final : public engine::Behaviour {
public:
    // The trigger volume switched on by an entry; may be empty (reported).
    engine::Ref<engine::BoxCollider> triggerToActivate;

    void on_trigger_enter(engine::Collider& other) override;
};
