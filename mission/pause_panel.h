#pragma once
// The pause menu (`MenuTemplates::PauseMenu`), opened by the HUD's pause button and the
// player rig's pause input. While it is open game time stands still and the
// mission clock is stopped.

#include "engine/core/component.h"

namespace SniperMode {

class PausePanel final : public engine::Behaviour {
public:
    void on_first_frame() override;

    void OpenSettings();
    void Restart();
    void MainhMenu();
    // Back to the mission: time runs, the clock counts again (once play has begun).
    void Resume();
};

} // namespace SniperMode
