#pragma once
// The kill cam's switch on the settings panel: On / Off buttons whose marks show
// the choice in force, stored under "KillCam" (1 on, 0 off). A player who never
// chose sees it on, as the game plays it (mission/kill_cam.h).
//
// Content (beside `Settings` on the panel):
//   {"type": "KillCamSetting", "OnMark": "@Settings/Panel/KillCam/On/Mark#Image",
//    "OffMark": "@Settings/Panel/KillCam/Off/Mark#Image"}
// with the buttons bound to `On` and `Off`.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
} // namespace engine

class KillCamSetting final : public engine::Behaviour {
public:
    engine::Ref<engine::Image> OnMark;  // shown while the kill cam is on
    engine::Ref<engine::Image> OffMark; // shown while it is off

    void on_first_frame() override;
    void On();
    void Off();

    // The player's choice: true unless they turned the kill cam off.
    static bool wanted();

private:
    void show(bool on);
};
