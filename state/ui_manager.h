#pragma once
// The menu template manager. Menus, overlays and end screens are templates under
// "Menus/" in the resource folder, created on demand and destroyed by their own
// buttons. The manager creates them, switches scene objects by tag or name, shows
// and hides a HUD menu, starts the asynchronous scene load and plays the click.
//
// It exists twice with one implementation: the top-level `UIManager`, whose
// `Instance` is set when created and never cleared (after a scene change it names the
// destroyed manager, reading empty, until the new scene's manager is created), and
// `SniperMode::UIManager`, whose `Instance` is cleared when it is destroyed.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <string>

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

namespace internal_state {

// The operations every manager offers; the static ones need no manager in the scene.
class MenuManagerOps : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> hudmenu;    // the HUD menu (set in the scene)
    engine::Ref<engine::AudioSource> buttonsound; // the click sound (set in the scene)

    // Instantiates "Menus/" + name at the template's own position, with no parent.
    static void InstantitatePrefab(std::string InstantiateObject);
    // The active object with that tag, switched on / off.
    static void EnableMenuusingtag(std::string enableObject);
    static void DisableMenuusingtag(std::string DisableObject);
    // The first child of the active object with that name, switched on / off.
    static void EnableMenuusingname(std::string name);
    static void DisableMenuusingname(std::string name);
    // Starts loading the scene of build index `Constants::scenetoload` in the background.
    static void SceneToLoad();

    // Logs the name, waits `Delay` seconds of game time, then instantiates the menu.
    engine::Routine InstantitatePrefabWithDelay(float Delay, std::string InstantiateObject);
    void Enablehudmenu();
    void DisableHudmenu();
    void btnsound();
};

// What a manager's destruction does to `Instance`: the top-level twin keeps naming
// the destroyed manager (reading empty), the hunting twin clears it.
enum class InstanceOnDestroy { Kept, Cleared };

template <class Self, InstanceOnDestroy OnDestroy>
class MenuManager : public MenuManagerOps {
public:
    static engine::Ref<Self> Instance;

    void on_create() override { Instance = static_cast<Self*>(this); }
    void on_destroy() override
    {
        if constexpr (OnDestroy == InstanceOnDestroy::Cleared)
            if (Instance.get() == this)
                Instance = nullptr;
    }
};

template <class Self, InstanceOnDestroy OnDestroy>
engine::Ref<Self> MenuManager<Self, OnDestroy>::Instance;

} // namespace internal_state

class UIManager final : public internal_state::MenuManager<UIManager, internal_state::InstanceOnDestroy::Kept> { };

namespace SniperMode {
class UIManager final : public internal_state::MenuManager<SniperMode::UIManager, internal_state::InstanceOnDestroy::Cleared> { };
} // namespace SniperMode
