#pragma once
// The mission controller, one per mission scene: brings the run-wide state into the
// scene (what to switch on for the play mode, the chosen level, the kill target,
// the stored sound switches). One implementation, `internal_mission::MissionController`;
// the story twin also grants wave rewards. Details: docs/game.md ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "state/content_names.h"
#include "state/ui_manager.h"

#include <cstdint>
#include <string>

namespace engine {
class AudioSource;
class GameObject;
class Text;
} // namespace engine

namespace internal_mission {

// What both controllers share: fields, the level switch, the audio switches, the
// countdown and the vehicle loader.
class MissionController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> StoryMode;  // child k holds the content of level k + 1
    engine::Ref<engine::GameObject> wapon;      // weapon rack: child i carries gun i
    engine::Ref<engine::AudioSource> bgmusic;   // the mission's background music; may be unset
    engine::Ref<engine::Text> timer;            // countdown text
    int32_t minutes = 0;                        // whole minutes of the last countdown display
    bool once = false;                          // the countdown has opened the failure menu

    // Activates the chosen level; reached through the delayed call of the first frame.
    virtual void InstantiateLevel() = 0;
    // Wave rewards for scene content; the hunting-mode controller's do nothing.
    virtual void AddAmmo(int WaveNo) = 0;
    virtual void Addhealth(int waveNo) = 0;

    // Advances the countdown by one frame (see the file comment: nothing calls it).
    // The remaining time of the current level is `Constants::leveltime[currentlevel
    // - 1]`, in seconds. Above 1 s it counts down by the frame's delta time and shows
    // "mm:ss"; at 1 s or less it opens "LevelFailMenu" once.
    void Timer();
    // Instantiates the vehicle template "Bikes/bike" + (currentcar + 1).
    void InstantiateBike();

    // "01:01" for 61.48 seconds: whole minutes and whole seconds, two digits each.
    static std::string countdown_text(float seconds);

protected:
    // Applies "music" to `bgmusic` and "Sound" to the listener, each only when the
    // key exists.
    void apply_audio_switches();
    // Activates child `currentlevel - 1` of `StoryMode`; false (logged as a content
    // error) when there is no such child.
    bool activate_current_level();
    // Opens "LevelFailMenu" through this twin's own menu manager.
    virtual void open_level_fail_menu() = 0;
};

// The twin-specific glue: the static `instance` of the concrete type, and which
// menu manager opens the failure menu.
template <class Self, class Menus>
class GameManagerBase : public MissionController {
public:
    // The controller of the current scene, set when it is created (the last one
    // created wins; never cleared).
    static engine::Ref<Self> instance;

    // Game time runs again (an end menu of the previous scene may have stopped it).
    void on_create() override
    {
        engine::Time::set_scale(1.0f);
        instance = static_cast<Self*>(this);
    }

protected:
    void open_level_fail_menu() override { Menus::InstantitatePrefab(MenuTemplates::LevelFailMenu); }
};

template <class Self, class Menus>
engine::Ref<Self> GameManagerBase<Self, Menus>::instance;

} // namespace internal_mission

class GameManager final : public internal_mission::GameManagerBase<GameManager, UIManager> {
public:
    engine::Ref<engine::GameObject> SceneData; // activated on the first frame
    engine::Ref<engine::GameObject> PlayerObj; // the player, activated with the level
    engine::Ref<engine::GameObject> FpsPlayer; // carries the kit's player component

    void on_first_frame() override;
    // Activates the player and the level; kill target = the level number.
    void InstantiateLevel() override;
    // Adds WaveNo * 10 spare rounds to every owned gun of the rack but the last child.
    void AddAmmo(int WaveNo) override;
    // Adds waveNo * 5 hit points to the player, with no upper bound.
    void Addhealth(int waveNo) override;
};

namespace SniperMode {

class GameManager final : public internal_mission::GameManagerBase<SniperMode::GameManager, SniperMode::UIManager> {
public:
    engine::Ref<engine::GameObject> EndlessMode; // activated in ContractKilling mode
    engine::Ref<engine::GameObject> ZombieMode;  // activated in Zombie mode
    engine::Ref<engine::Text> EnemyLeft;         // "Animals Left : " + the counter

    void on_first_frame() override;
    // Activates the level; kill target = the level number + 1.
    void InstantiateLevel() override;
    void AddAmmo(int) override { }
    void Addhealth(int) override { }

    // A hunted character has just been counted: the scene's hunting controller, if
    // any, shows the new remaining count (never below 0) and the HUD's `TotalKilled`
    // the kills made (`TotalKills - EnemyCounter`). Before a kill target has been set
    // the texts are left alone.
    static void kill_counted();
    // Sets the mission's kill target for a mode without levels (a mode container's
    // `MissionTarget`): `EnemyCounter` and `TotalKills` = `target`, and the counters
    // are shown.
    void set_kill_target(int32_t target);
    // Whether this mission has a kill target (a level or a mode container set one).
    bool has_kill_target() const { return m_has_kill_target; }

private:
    void show_enemies_left();
    bool m_has_kill_target = false;
};

} // namespace SniperMode
