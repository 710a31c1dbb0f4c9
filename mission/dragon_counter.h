#pragma once
// Opens the mission-complete menu: `MenuTemplates::Gameover`, filled by its
// `LevelCompleteCall`.

#include "engine/core/component.h"

class DragonCounter final : public engine::Behaviour {
public:
    static void LevelComplete();
};
