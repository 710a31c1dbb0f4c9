#pragma once
// What the HUD tells about a hunted animal. On an animal template, with its kind:
//   - when the animal is hit (the guns' damage message "ApplyDamage"), the HUD's
//     kind-and-distance pop-up shows its kind and its distance from the main camera
//     in world units (`UiReference::showStats`, which doubles it for the metres);
//   - with `Alert` set, the HUD's warning "<KIND> is Coming" on its first frame
//     (`UiReference::showAlert`), for predators.
// A scene without a HUD shows nothing; that is not an error (menus, tests).
//
// Content: {"type": "AnimalInfo", "Kind": "LION", "Alert": true}

#include "engine/core/component.h"
#include "state/level_manager.h"

class AnimalInfo final : public engine::Behaviour {
public:
    SniperMode::Animals Kind = SniperMode::Animals::STAG;
    bool Alert = false; // warn on the HUD when the animal appears

    void on_first_frame() override;
    // The damage message of the guns; the amount does not matter here.
    void ApplyDamage(float amount);
};
