#pragma once
// One weapon of a weapon-shop list, set in the shop's scene.

#include "engine/core/ref.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
} // namespace engine

struct ObjectProperties {
    std::string Name;      // shown in the shop's name label
    std::string Zoom;      // zoom readout
    std::string Power;     // power readout
    std::string Capacity;  // magazine readout; the shop does not show it
    std::string Stability; // stability readout
    int32_t Price = 0;     // in coins ("score")
    engine::Ref<engine::GameObject> Obj;           // display model
    engine::Ref<engine::GameObject> ObjButtons;    // the weapon's button; its third child is the selection marker
    engine::Ref<engine::GameObject> PropertiesGUI; // stats panel
};
