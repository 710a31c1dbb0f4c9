#pragma once
// Every scene, build index, menu template and tag the game's code names, in one
// place: no other file spells one. A scene carries its build index (its place in
// content/build.json), so code that loads by index and code that loads by name read
// the same entry. tests/state/content_names_test.cpp checks every entry against the
// shipped content, so a rename there fails a test instead of a player's button.

#include <array>
#include <string>
#include <string_view>

struct SceneName {
    const char* name; // the scene file's name, as content/build.json lists it
    int build_index;  // its position in that list
};

namespace Scenes {

inline constexpr SceneName Start{"Start", 0};                   // the splash screen
inline constexpr SceneName MainMenuSniper{"MainMenuSniper", 1}; // the hunting main menu, loaded after the splash
inline constexpr SceneName Riding{"Riding", 2};                 // the vehicle courses
inline constexpr SceneName LevelSelection{"LevelSelection", 3};
inline constexpr SceneName WeaponSelection{"WeaponSelection", 4};
inline constexpr SceneName DesertHunting{"Desert Hunting", 5}; // the desert map's missions
inline constexpr SceneName FreeHunting{"Free Hunting", 6};     // the industry map's missions
inline constexpr SceneName MainMenu{"MainMenu", 7};            // the vehicle-runner main menu
inline constexpr SceneName Level3{"Level3", 8};                // the endless road

inline constexpr std::array all{Start,          MainMenuSniper, Riding,   LevelSelection, WeaponSelection,
                                DesertHunting,  FreeHunting,    MainMenu, Level3};

} // namespace Scenes

// Menu templates live under "Menus/" in the resource folder; the menu managers and
// their content name them without the folder.
namespace MenuTemplates {

inline constexpr std::string_view folder = "Menus/";

inline constexpr const char* Gameover = "Gameover"; // mission complete or failed, filled by its Gameover
inline constexpr const char* LevelClearMenu = "LevelClearMenu";
inline constexpr const char* LevelFailMenu = "LevelFailMenu";
inline constexpr const char* LevelSelection = "LevelSelection";   // the desert level list
inline constexpr const char* LevelSelection1 = "LevelSelection1"; // the industry level list
inline constexpr const char* Loading = "Loading";                 // the full-screen loading overlay
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* PauseMenu = "PauseMenu";
inline constexpr const char* Settings = "Settings";
inline constexpr const char* DesktopSettings = "DesktopSettings"; // display and controls, opened from Settings

inline constexpr std::array all{Gameover, LevelClearMenu, LevelSelection, LevelSelection1, Loading,
                                LevelFailMenu, MainMenu, PauseMenu, Settings, DesktopSettings};

// The template's resource path ("Menus/Loading").
inline std::string path(std::string_view name) { return std::string(folder).append(name); }

} // namespace MenuTemplates

// Object tags. "Player" and "MainCamera" are the engine's own; the rest are listed in
// content/build.json.
namespace Tags {

inline constexpr const char* Player = "Player";
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* MainMenu = "MainMenu";         // present only in a main-menu scene
inline constexpr const char* menumusic = "menumusic";       // the main menu's music source
inline constexpr const char* cars = "cars";                 // the item shop's display models
inline constexpr const char* checkpoint = "checkpoint";     // course checkpoints
inline constexpr const char* parking = "parking";           // a course's finish
inline constexpr const char* hurdle = "hurdle";
inline constexpr const char* tile = "tile";                 // falls a second after it is ridden on
inline constexpr const char* bomb = "bomb";
inline constexpr const char* treefall = "treefall";
inline constexpr const char* bird = "bird";
inline constexpr const char* fliptrigger = "fliptrigger";
inline constexpr const char* item = "item";
inline constexpr const char* biker = "biker";               // the rider, centre of the crash camera
inline constexpr const char* cycletyre = "cycletyre";       // riding sound
inline constexpr const char* cycleneutral = "cycleneutral"; // free-wheeling sound
inline constexpr const char* trigger1 = "trigger1";         // endless road: move the first stretch on
inline constexpr const char* trigger2 = "trigger2";         // endless road: move the second stretch on

inline constexpr std::array all{Player,   MainCamera, MainMenu, menumusic,   cars, checkpoint, parking,
                                hurdle,   tile,       bomb,     treefall,    bird, fliptrigger, item,
                                biker,    cycletyre,  cycleneutral, trigger1, trigger2};

} // namespace Tags
