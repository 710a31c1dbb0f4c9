#pragma once
// Loads the level catalogue for a mission scene on its first frame.

#include "engine/core/component.h"
#include "engine/core/ref.h"

class LevelManager;

class FreeHunting final : public engine::Behaviour {
public:
    engine::Ref<LevelManager> LevelData; // the catalogue, "LevelManager" in the resource folder

    void on_first_frame() override;
};
