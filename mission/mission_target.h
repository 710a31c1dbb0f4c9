#pragma once
// The kill target of a mode without levels (contract killing, zombie). It sits in
// the mode's container, which the hunting mission controller activates when the
// mission starts in that mode; when created it gives the mission its target:
// `Constants::EnemyCounter` = `Constants::TotalKills` = `KillTarget`, shown on the
// HUD. The kills then count down to 0 and complete the mission as in the story mode.
// Without a hunting mission controller in the scene it is a content error.
//
// Content: {"type": "MissionTarget", "KillTarget": 5}

#include "engine/core/component.h"

#include <cstdint>

class MissionTarget final : public engine::Behaviour {
public:
    int32_t KillTarget = 1; // kills that complete the mission

    void on_create() override;
};
