#pragma once
// Every preference key of the desktop front end (the display and controls page), in
// one place; the game's own keys are in the game's catalogue. All of them start with
// "desktop.", so they never meet a key of the game.

#include "engine/input/bindings.h"

#include <string>

namespace DesktopPrefKeys {

// Display.
inline constexpr const char* window_mode = "desktop.window_mode";     // int: 0 a window, 1 full screen
inline constexpr const char* width = "desktop.width";                 // int: pixels, window or full-screen mode
inline constexpr const char* height = "desktop.height";               // int: pixels
inline constexpr const char* vsync = "desktop.vsync";                 // int 0/1: wait for the display's refresh
inline constexpr const char* frame_cap = "desktop.frame_cap";         // int: frames per second at most, 0 none
inline constexpr const char* field_of_view = "desktop.field_of_view"; // float: degrees, the view when not aiming

// Controls.
inline constexpr const char* invert_look = "desktop.invert_look"; // int 0/1: moving the mouse up looks down
// string: the action's keys in Bindings' stored form ("W,Up").
inline std::string binding(engine::Action action) { return "desktop.bind." + std::string(engine::action_id(action)); }

// The game's look sensitivity, stored by its settings panel (whole numbers 1 to 10,
// 5 when first started). The front end reads it to scale looking and never writes it.
inline constexpr const char* shared_look_sensitivity = "sensitivity";

} // namespace DesktopPrefKeys
