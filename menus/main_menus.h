#pragma once
// The two main menus, the hub between missions: the coin balance, the privacy
// notice, and the player's choice of play mode handed to the next screen through
// `Constants::CurrentSelectedMode` and `GUI_Controller::SceneToLoad`. The hunting
// menu is `SniperMode::MainMenus`, the vehicle-runner menu `MainMenus`; one
// implementation, `internal_menus::MainMenuBase`. Details: docs/game.md ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "state/content_names.h"
#include "state/game_play_mode.h"
#include "state/ui_manager.h"

#include <string>

namespace engine {
class AudioSource;
class Button;
class GameObject;
class Text;
} // namespace engine

namespace internal_menus {

// Plays the button sound of the scene's `Menus` manager. A scene without one (or a
// manager without a sound) is logged against `who`, and only the sound is lost.
template <class Menus>
void click_through(const engine::Object& who);

// What both menus share, whatever manager they click through.
class MainMenuOps : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> bgmusic; // menu music; looked up by the `Tags::menumusic` tag at start
    engine::Ref<engine::GameObject> mainmenu; // the main panel
    engine::Ref<engine::GameObject> privacy;  // the privacy notice panel
    engine::Ref<engine::Text> score;          // coin balance label

    void on_enable() override { ReloadCoins(); }

    // The label shows "$" and the stored "score" ("$500").
    void ReloadCoins();
    // Starts loading build index 2 in the background.
    void scenetoload();

protected:
    // The common end of both starts: the menu music found by its tag, the canvas
    // drawn with the main camera, time running, and the stored "music" and "Sound"
    // switches applied where those keys exist.
    void start_music_and_canvas();
    // Shows or hides a panel field; an unset field is logged (`field` names it).
    void show(const engine::Ref<engine::GameObject>& panel, bool on, const char* field);
    void open_url(const std::string& url);
};

// What `OpenUrl` opens for `url`: the address of the build's page setting of that
// name ("store_page_url", "privacy_url", "privacy_vehicle_url", "update_page_url"),
// otherwise `url` itself. Other settings (service addresses, credentials) are never
// looked up, so content cannot open or log a secret.
std::string page_address(const std::string& url);

// Which main menu a twin is: the hunting menu clicks in more of its operations and
// opens its own privacy address.
enum class MenuKind { VehicleRunner, Hunting };

// The operations whose steps differ only in the manager used and in the menu kind.
template <class Menus, MenuKind Kind>
class MainMenuBase : public MainMenuOps {
public:
    // Opens the settings panel (`MenuTemplates::Settings`).
    void OpenSettings() { Menus::InstantitatePrefab(MenuTemplates::Settings); }
    void settings() { click(); }
    void quit() { click(); }
    void Quit();
    // Hunting menu: click, then the store page (build setting `store_page_url`) is
    // opened for the player to pass on. Vehicle-runner menu: nothing.
    void shareGame();
    void OpenUrl(std::string url);
    // Hides the privacy notice and stores "privacy" = 1 so it is not shown again.
    void Accept();
    void privacylink();

protected:
    // The button sound of the scene's menu manager.
    void click();
    // The full-screen loading overlay (`MenuTemplates::Loading`).
    static void loading() { Menus::InstantitatePrefab(MenuTemplates::Loading); }
};

} // namespace internal_menus

// The vehicle-runner main menu.
class MainMenus final : public internal_menus::MainMenuBase<UIManager, internal_menus::MenuKind::VehicleRunner> {
public:
    engine::Ref<engine::GameObject> bikeselection;         // the item shop panel
    engine::Ref<engine::Button> Endlessmodebtn;            // locked until "unlocklevels1" > 5
    engine::Ref<engine::Button> ZombieModeBtn;             // locked until "unlocklevels1" > 10
    engine::Ref<engine::GameObject> EndlessModeLocked;     // lock overlay of the endless button
    engine::Ref<engine::GameObject> EndlessModeLockedZombie; // lock overlay of the zombie button

    void on_first_frame() override;

    // Opens the level list (`MenuTemplates::LevelSelection`) in place of this menu.
    void missionSelection();
    // Loads build index 2 in the play mode already chosen.
    void PlayEndlessMode();
    // Loads build index 2 in `Zombie` mode.
    void PlayEndlessZombieMode();
    // Shows the item shop panel over the main panel.
    void waponSelection();
};

namespace SniperMode {

// The hunting main menu.
class MainMenus final : public internal_menus::MainMenuBase<SniperMode::UIManager, internal_menus::MenuKind::Hunting> {
public:
    // When true at start the mode selection panel opens; every start clears it.
    static bool TuenOnModeSelection;

    engine::Ref<engine::GameObject> ModeSelectin; // the mode selection panel
    // The weapon shop panel shown in place of the main panel by `waponSelection`
    // (its racks lead to the weapon shop scene); unset is a content error, since
    // the player would be left with an empty screen.
    engine::Ref<engine::GameObject> weaponshop;
    // A short notice shown when Free Coins finds no video ready (none loaded yet,
    // adverts off), so the button never does nothing; may be unset.
    engine::Ref<engine::GameObject> rewardNotice;
    static constexpr float reward_notice_seconds = 3.0f;

    void on_first_frame() override;

    // Story hunt: the level list, with `ContractKilling` until a level is picked.
    void Hunt();
    void PlayContractKill();
    void PlayEndlessRunner();
    void PlayFreeHunting();
    // Like free hunting in `Zombie` mode, and without an advert.
    void PlayEndlessZombieMode();
    void LoadSniperMode();
    void LoadDefaultMode();
    // Click; the main panel is hidden and the weapon shop panel shown instead.
    void waponSelection();
    // Click; the weapon shop and mode selection panels are hidden and the main panel
    // shown again: the way back from a panel opened in place of the main one.
    void ShowMainMenu();
    // Asks the advertising controller for a rewarded video, which pays 50 coins when
    // watched to the end. When none would play, `rewardNotice` shows for
    // `reward_notice_seconds` instead.
    void WatchRewardVideo();
    void HideRewardNotice();

private:
    // Writes the play mode, loads `scene` and, when `mission` is given, names the
    // mission scene the weapon shop opens next.
    void choose(GamePlayMode mode, const char* scene, const char* mission);
};

} // namespace SniperMode
