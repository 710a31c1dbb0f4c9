#pragma once
// The mission scene's set-up of the first-person modes, one per scene: the scene's
// play mode, its environment, and the weapon rack armed with the owned guns. Two
// bonuses for content (`Addhealth`, `AddAmmo`). Details: docs/game.md ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "state/game_play_mode.h"

namespace engine {
class FirstPersonPlayer;
class GameObject;
class Gun;
} // namespace engine

class EnviroActive final : public engine::Behaviour {
public:
    // The scene's environment, switched on when created; may be empty (reported).
    engine::Ref<engine::GameObject> enviro;
    // The set-ups of the other modes. Carried for content; nothing reads them.
    engine::Ref<engine::GameObject> ContractKilling;
    engine::Ref<engine::GameObject> FreeHunting;
    engine::Ref<engine::GameObject> Zombie;
    engine::Ref<engine::GameObject> Animal;
    // The weapon rack: its direct children carry the kit's guns, child k is gun k.
    engine::Ref<engine::GameObject> wapon;
    // The instance created last; never cleared (reads empty once it is destroyed).
    static engine::Ref<EnviroActive> This;
    // The player whose hit points the health bonus raises.
    engine::Ref<engine::FirstPersonPlayer> fpsplayer;
    // The play mode of this scene.
    GamePlayMode CurrentMode = GamePlayMode::Story;

    void on_create() override;

    // Hit points of `fpsplayer` + waveNo, with no cap.
    void Addhealth(int waveNo);
    // Spare ammunition + WaveNo on every owned gun of the rack (the stored "Ar" + k
    // decides, as when arming). The sum stops at the limits of an int.
    void AddAmmo(int WaveNo);

    // Whether the store says gun `index` of the rack is owned.
    static bool owns_gun(int index);

private:
    // The gun of rack child `index`; null (reported) when the child has none.
    engine::Gun* rack_gun(size_t index) const;
};
