#pragma once
// Makes sure the kill that ends a mission completes it, even when the animal goes
// before its completion falls due.
//
// The death that brings the kill counter to exactly 0 asks for the completion on
// the animal's own component 3 s later, which the animal normally outlives (it is
// removed 4 s after its death). A big cat is removed sooner once it has met the
// player (2 s after the contact) or run past them (3 s after passing), and the
// delayed call goes with it. So that death also leaves this watch on an object of
// its own: when the 3 s are up it completes the mission (game time stops, the
// mission-complete menu opens) if the animal is gone, and does nothing if the
// animal is still there to do it. Either way the watch then removes itself.

#include "engine/core/component.h"
#include "engine/core/ref.h"

class HuntedCharacter;

class LevelClearWatch final : public engine::Behaviour {
public:
    // The animal whose death ended the counter; empty once it is gone.
    engine::Ref<HuntedCharacter> animal;

    // Leaves a watch for `dead` that looks `seconds` of game time from now.
    static void watch(HuntedCharacter& dead, float seconds);
    // The look, a delayed call by name.
    void Check();
};
