#pragma once
// The player rig's pause request: a component next to the first-person kit's player
// on the rig.
//
// Every frame, when the kit's pause input went down (the player's `pause_button`),
// or the Escape key went down while the active scene is not "MainMenu", and the menu
// this rig opened last no longer exists (or it never opened one), it instantiates
// `MenuTemplates::PauseMenu` and remembers it. While that menu exists further presses open
// nothing; once the menu is destroyed (resumed, left) the next press opens a new one.
//
// Without a kit player on its object, it reads the touch-input button "Pause", the
// kit's default pause input.
//
// Content: {"type": "RigPause"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class FirstPersonPlayer;
class GameObject;
} // namespace engine

class RigPause final : public engine::Behaviour {
public:
    // The pause menu this rig opened; empty when none is open.
    engine::Ref<engine::GameObject> pause_menu() const { return m_pause_menu; }

    void on_first_frame() override;
    void on_frame() override;

private:
    bool pause_requested() const;

    engine::Ref<engine::FirstPersonPlayer> m_player;
    engine::Ref<engine::GameObject> m_pause_menu;
};
