#pragma once
// An interface piece that flies out and then goes: when the scene says the fly-out
// has ended (`FlyOutEnded`, bound in content, for example to an animation event),
// `animatedObject` plays the default clip of its legacy animation and this
// component's object is destroyed 2 seconds of game time later. When
// `animatedObject` or its animation is missing the object still goes, and the
// content error is logged.
//
// Content: {"type": "SOMobileFXFlyOutGUI", "animatedObject": "@Canvas/Banner"}

#include "effects/so_mobile_fx_abstract.h"

namespace engine {
class GameObject;
}

class SOMobileFXFlyOutGUI final : public SOmobileFX_Abstract {
public:
    engine::Ref<engine::GameObject> animatedObject; // carries an animation with a default clip

    void FlyOutEnded();
};
