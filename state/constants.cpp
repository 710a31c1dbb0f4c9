/*
 * Gives the run-wide state its starting values and registers each field by name. The initialisers
 * run once per program start, not per scene or mission, so a field keeps what the last mission
 * left until some component assigns it again.
 */
#include "state/constants.h"

#include "engine/core/reflection.h"
#include "state/pref_keys.h"

// The preference keys are compile-time constants, so these copies do not depend on the order in
// which source files are initialised.
std::string Constants::Key_LevelLockDesert = PrefKeys::UnlockLeveld;
std::string Constants::Key_LevelLockIndustry = PrefKeys::UnlockLeveli;
// Starts on the first list's key. It is a copy, not a link: assigning Key_LevelLockDesert later
// does not change it, and switching lists means assigning this field too.
std::string Constants::Key_ModeSelection = PrefKeys::UnlockLeveld;
GamePlayMode Constants::CurrentSelectedMode = GamePlayMode::EndlessRunning;
// Levels count from 1, and the level catalogue rejects 0, so 1 is the lowest usable start.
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

ENGINE_ENUM(GamePlayMode, "GamePlayMode", {"Story", GamePlayMode::Story}, {"FreeHunting", GamePlayMode::FreeHunting},
            {"ContractKilling", GamePlayMode::ContractKilling}, {"Zombie", GamePlayMode::Zombie},
            {"EndlessRunning", GamePlayMode::EndlessRunning});

// The list is kept by hand: a static added to the class is not registered until it gets a line
// here.
ENGINE_REGISTER(Constants, "Constants")
{
    r.static_field("Key_LevelLockDesert", Constants::Key_LevelLockDesert);
    r.static_field("Key_LevelLockIndustry", Constants::Key_LevelLockIndustry);
    r.static_field("Key_ModeSelection", Constants::Key_ModeSelection);
    r.static_field("CurrentSelectedMode", Constants::CurrentSelectedMode);
    r.static_field("currentlevel", Constants::currentlevel);
    r.static_field("EnemyCounter", Constants::EnemyCounter);
    r.static_field("TotalKills", Constants::TotalKills);
    r.static_field("SelectedAnimals", Constants::SelectedAnimals);
    r.static_field("currentcar", Constants::currentcar);
    r.static_field("scenetoload", Constants::scenetoload);
    r.static_field("leveltime", Constants::leveltime);
    r.static_field("Sensivity", Constants::Sensivity);
    r.static_field("bikespeed", Constants::bikespeed);
    r.static_field("accel", Constants::accel);
    r.static_field("hurdle", Constants::hurdle);
    r.static_field("wheeling", Constants::wheeling);
    r.static_field("treefall", Constants::treefall);
    r.static_field("checkpointcounter", Constants::checkpointcounter);
}
