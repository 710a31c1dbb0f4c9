#pragma once
// The run-wide blackboard: what one scene hands to the next and the counters of the
// running mission. All state is static, initialised when the program starts, kept
// across every scene load and never stored. Components read and write the fields in
// place on the main thread.

#include "engine/core/component.h"
#include "state/game_play_mode.h"
#include "state/level_manager.h"

#include <cstdint>
#include <string>
#include <vector>

class Constants final : public engine::Behaviour {
public:
    // Preference keys of the two level lists' unlock progress, and of the list in use.
    static std::string Key_LevelLockDesert;
    static std::string Key_LevelLockIndustry;
    static std::string Key_ModeSelection;

    static GamePlayMode CurrentSelectedMode; // the coming or running mission's mode
    static int32_t currentlevel;             // chosen or running level, from 1
    static int32_t EnemyCounter;             // hunted characters still to kill
    static int32_t TotalKills;               // the mission's kill target at its start
    static std::vector<AnimalCount> SelectedAnimals;
    static int32_t currentcar;               // item shown in the weapon or item shop
    static int32_t scenetoload;              // build index of the menu manager's scene load
    // Remaining countdown seconds per level, by level - 1. Nothing fills it; the
    // countdown that reads it treats a missing entry as a content error.
    static std::vector<float> leveltime;
    static float Sensivity;
    static float bikespeed;
    static bool accel;
    static bool hurdle;
    static bool wheeling;
    static bool treefall;
    static int32_t checkpointcounter;
};
