#pragma once
// A cooldown image that fills from empty to full in `waitTime` seconds of game
// time while `coolingDown` is set (content or another component sets it); it keeps
// its fill while the switch is off. A `waitTime` of 0 or less fills it at once.
//
// Content: {"type": "Filling", "cooldown": "@Canvas/Cooldown#Image", "waitTime": 30}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

class Filling final : public engine::Behaviour {
public:
    engine::Ref<engine::Image> cooldown;
    bool coolingDown = false;
    float waitTime = 30.0f; // seconds from empty to full

    void on_frame() override;
};
