#pragma once
// Two buttons of a simple menu: step to the next scene in build order, or quit.
// With no scene after the active one, `PlayGame` logs an error and stays.

#include "engine/core/component.h"

class MAIN_MENU final : public engine::Behaviour {
public:
    // Loads (synchronously, at the end of this frame) the scene whose build index
    // follows the active scene's.
    void PlayGame();
    void QuitGame();
};
