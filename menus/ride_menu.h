#pragma once
// The vehicle main menu's own buttons, beside `MainMenus`, `GameMode` and
// `CarSelection`: which ride comes next, and the way over to the hunting menu.
//
// The riding scene (build index 2) tells a course from the endless road by the play
// mode it is handed (`RideSetup`): `EndlessRunning` and `Zombie` ride the road,
// anything else the course `Constants::currentlevel`. The menus' own operations keep
// the mode where they load index 2 (`MainMenus::PlayEndlessMode`,
// `CarSelection::LoadScene`), so content binds these beside them on the same button:
// - `RideCourse(level)`, a course button of the level lists: that course, in `Story`,
//   with the loading overlay and the click, loading the riding scene;
// - `Ride()`, beside the item shop's continue: the course chosen last, in `Story`;
// - `Endless()`, beside the endless button: `EndlessRunning`;
// - `Hunting()`: the hunting main menu `Scenes::MainMenuSniper`, with the overlay and the click.

#include "engine/core/component.h"
#include "state/content_names.h"

class RideMenu final : public engine::Behaviour {
public:
    // The build index of the riding scene.
    static constexpr int riding_scene = Scenes::Riding.build_index;
    // The hunting main menu.
    static constexpr const char* hunting_menu = Scenes::MainMenuSniper.name;

    void RideCourse(int level);
    void Ride();
    void Endless();
    void Hunting();
};
