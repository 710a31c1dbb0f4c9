#include "state/constants.h"

#include "engine/core/reflection.h"
#include "engine/core/statics.h"
#include "state/pref_keys.h"

std::string Constants::Key_LevelLockDesert = PrefKeys::UnlockLeveld;
std::string Constants::Key_LevelLockIndustry = PrefKeys::UnlockLeveli;
std::string Constants::Key_ModeSelection = PrefKeys::UnlockLeveld;
GamePlayMode Constants::CurrentSelectedMode = GamePlayMode::EndlessRunning;
int32_t Constants::currentlevel = 1;
int32_t Constants::EnemyCounter = 0;
int32_t Constants::TotalKills = 0;
std::vector<AnimalCount> Constants::SelectedAnimals;
int32_t Constants::currentcar = 0;
int32_t Constants::scenetoload = 0;
std::vector<float> Constants::leveltime;
float Constants::Sensivity = 0.0f;
float Constants::bikespeed = 0.0f;
bool Constants::accel = false;
bool Constants::hurdle = false;
bool Constants::wheeling = false;
bool Constants::treefall = false;
int32_t Constants::checkpointcounter = 0;

ENGINE_STATICS(Constants::Key_LevelLockDesert, Constants::Key_LevelLockIndustry, Constants::Key_ModeSelection,
               Constants::CurrentSelectedMode, Constants::currentlevel, Constants::EnemyCounter, Constants::TotalKills,
               Constants::SelectedAnimals, Constants::currentcar, Constants::scenetoload, Constants::leveltime,
               Constants::Sensivity, Constants::bikespeed, Constants::accel, Constants::hurdle, Constants::wheeling,
               Constants::treefall, Constants::checkpointcounter);

ENGINE_ENUM(GamePlayMode, "GamePlayMode", {"Story", GamePlayMode::Story}, {"FreeHunting", GamePlayMode::FreeHunting},
            {"ContractKilling", GamePlayMode::ContractKilling}, {"Zombie", GamePlayMode::Zombie},
            {"EndlessRunning", GamePlayMode::EndlessRunning});

ENGINE_REGISTER(Constants, "Constants") { }
