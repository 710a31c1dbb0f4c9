/*
 * Runs the two main menus on shared code: each start shows the balance, raises the privacy notice
 * if it is still unaccepted, and ends in start_music_and_canvas. The play operations mostly record
 * the mode in Constants, and where needed the mission in GUI_Controller, then load a scene that
 * picks those values up. The shared templates take the menu manager and the kind of menu as
 * parameters, so clicks and addresses differ without a second copy of the steps. Panels are
 * switched through show, which logs an unset field and carries on.
 */
#include "menus/main_menus.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/media/media_system.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "mission/gui_controller.h"
#include "services/adds_mobile_control.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

using internal_menus::MainMenuBase;
using internal_menus::MainMenuOps;
using internal_menus::MenuKind;

bool SniperMode::MainMenus::TuenOnModeSelection = false;
// One registration body serves both classes, with Self standing for the class being registered.
// The compile-time branch is needed because each side names members that the other class does not
// have. A field or method added to only one menu must go inside its branch.
ENGINE_REGISTER_TWINS(MainMenus, "MainMenus", SniperMode::MainMenus, "SniperMode.MainMenus")
{
    r.field("bgmusic", &Self::bgmusic);
    r.field("mainmenu", &Self::mainmenu);
    r.field("privacy", &Self::privacy);
    r.field("score", &Self::score);
    r.method("ReloadCoins", &Self::ReloadCoins);
    r.method("OpenSettings", &Self::OpenSettings);
    r.method("Quit", &Self::Quit);
    r.method("shareGame", &Self::shareGame);
    r.method("OpenUrl", &Self::OpenUrl);
    r.method("Accept", &Self::Accept);
    r.method("privacylink", &Self::privacylink);
    r.method("waponSelection", &Self::waponSelection);
    r.method("PlayEndlessZombieMode", &Self::PlayEndlessZombieMode);
    if constexpr (std::is_same_v<Self, MainMenus>) {
        r.field("bikeselection", &MainMenus::bikeselection);
        r.field("Endlessmodebtn", &MainMenus::Endlessmodebtn);
        r.field("ZombieModeBtn", &MainMenus::ZombieModeBtn);
        r.field("EndlessModeLocked", &MainMenus::EndlessModeLocked);
        r.field("EndlessModeLockedZombie", &MainMenus::EndlessModeLockedZombie);
        r.method("missionSelection", &MainMenus::missionSelection);
        r.method("PlayEndlessMode", &MainMenus::PlayEndlessMode);
    } else {
        r.field("ModeSelectin", &Self::ModeSelectin);
        r.field("weaponshop", &Self::weaponshop);
        r.field("rewardNotice", &Self::rewardNotice);
        r.method("ShowMainMenu", &Self::ShowMainMenu);
        r.method("Hunt", &Self::Hunt);
        r.method("PlayContractKill", &Self::PlayContractKill);
        r.method("PlayEndlessRunner", &Self::PlayEndlessRunner);
        r.method("PlayFreeHunting", &Self::PlayFreeHunting);
        r.method("LoadSniperMode", &Self::LoadSniperMode);
        r.method("LoadDefaultMode", &Self::LoadDefaultMode);
        r.method("WatchRewardVideo", &Self::WatchRewardVideo);
        r.static_field("TuenOnModeSelection", Self::TuenOnModeSelection);
    }
}

// ---- Shared by both menus ----

void MainMenuOps::ReloadCoins()
{
    // Runs on every enable and again from both starts. It only reads the stored balance, so code
    // that changes the score must call it again for the label to follow.
    engine::Text* label = score.get();
    if (!label) {
        GameLog::not_set(*this, "score", "the coin balance is not shown");
        return;
    }
    label->set_text("$" + std::to_string(engine::Prefs::get_int(PrefKeys::score)));
}

void MainMenuOps::scenetoload() { engine::Engine::current().scenes().load_scene_async(Scenes::Riding.build_index); }

void MainMenuOps::show(const engine::Ref<engine::GameObject>& panel, bool on, const char* field)
{
    if (engine::GameObject* object = panel.get())
        object->set_active(on);
    else
        GameLog::not_set(*this, field);
}

// The table pairs a setting's name with a pointer to the member that holds its address, so
// OpenUrl("privacy_url") opens whatever the build has set there. The match is exact and
// case-sensitive. A setting becomes reachable from content only by being added to this table.
std::string internal_menus::page_address(const std::string& url)
{
    struct Page {
        const char* name;
        std::string engine::BuildSettings::*address;
    };
    static constexpr Page pages[] = {
        {"store_page_url", &engine::BuildSettings::store_page_url},
        {"privacy_url", &engine::BuildSettings::privacy_url},
        {"privacy_vehicle_url", &engine::BuildSettings::privacy_vehicle_url},
        {"update_page_url", &engine::BuildSettings::update_page_url},
    };
    for (const Page& page : pages)
        if (url == page.name)
            return engine::build_settings().*page.address;
    return url;
}

// shareGame and privacylink pass an address that is already resolved. It goes through the same
// lookup and comes back unchanged unless it equals one of the setting names.
void MainMenuOps::open_url(const std::string& url) { engine::Application::open_url(page_address(url)); }

void MainMenuOps::start_music_and_canvas()
{
    // Without a tagged object the source set in the scene (if any) stays.
    if (engine::GameObject* music = engine::find_with_tag(Tags::menumusic)) {
        // This replaces the source set in the scene, even with null when the tagged object has no
        // audio source, so the volume step further down has to check bgmusic again.
        bgmusic = music->get_component<engine::AudioSource>();
        if (!bgmusic)
            GameLog::error(*this, std::string("the object tagged '") + Tags::menumusic + "' has no audio source");
    } else {
        GameLog::error(*this, std::string("no active object tagged '") + Tags::menumusic + "'");
    }

    if (auto* canvas = game_object().get_component<engine::Canvas>())
        canvas->set_render_camera(engine::Camera::main());
    else
        GameLog::error(*this, "no canvas on the menu's object");

    engine::Time::set_scale(1.0f);

    // The stored whole number is used directly as a volume: 0 silences and 1 is full. The music
    // key acts on the menu's own source, the Sound key on the listener. A missing key leaves that
    // volume as it is.
    if (engine::Prefs::has_key(PrefKeys::music)) {
        if (engine::AudioSource* music = bgmusic.get())
            music->set_volume(static_cast<float>(engine::Prefs::get_int(PrefKeys::music)));
    }
    if (engine::Prefs::has_key(PrefKeys::Sound))
        engine::AudioListener::set_volume(static_cast<float>(engine::Prefs::get_int(PrefKeys::Sound)));
}

template <class Menus>
void internal_menus::click_through(const engine::Object& who)
{
    if (auto* manager = Menus::Instance.get())
        manager->btnsound();
    else
        GameLog::error(who, "no menu manager in the scene to play the button sound");
}

// The template's body is visible only here, so callers elsewhere, such as the ride menu, link
// against these two instances. A third manager type would need its own line.
template void internal_menus::click_through<UIManager>(const engine::Object&);
template void internal_menus::click_through<SniperMode::UIManager>(const engine::Object&);

template <class Menus, MenuKind Kind>
void MainMenuBase<Menus, Kind>::click()
{
    click_through<Menus>(*this);
}

template <class Menus, MenuKind Kind>
void MainMenuBase<Menus, Kind>::Quit()
{
    if constexpr (Kind == MenuKind::Hunting)
        click();
    engine::Application::quit();
}

template <class Menus, MenuKind Kind>
void MainMenuBase<Menus, Kind>::OpenUrl(std::string url)
{
    open_url(url);
    if constexpr (Kind == MenuKind::Hunting)
        click();
}

// The method is registered for both menus, so a vehicle-runner button bound to it still resolves
// and simply does nothing.
template <class Menus, MenuKind Kind>
void MainMenuBase<Menus, Kind>::shareGame()
{
    if constexpr (Kind == MenuKind::Hunting) {
        click();
        open_url(engine::build_settings().store_page_url);
    }
}

// Both menus test this same key at start, so accepting in one also keeps the notice from opening
// in the other.
template <class Menus, MenuKind Kind>
void MainMenuBase<Menus, Kind>::Accept()
{
    show(privacy, false, "privacy");
    engine::Prefs::set_int(PrefKeys::privacy, 1);
    if constexpr (Kind == MenuKind::Hunting)
        click();
}

template <class Menus, MenuKind Kind>
void MainMenuBase<Menus, Kind>::privacylink()
{
    if constexpr (Kind == MenuKind::Hunting) {
        click();
        open_url(engine::build_settings().privacy_url);
    } else {
        open_url(engine::build_settings().privacy_vehicle_url);
    }
}

// The derived menus and the registration use these members, whose bodies are defined here. These
// lines generate them for the two pairs of manager and kind in use.
template class internal_menus::MainMenuBase<UIManager, MenuKind::VehicleRunner>;
template class internal_menus::MainMenuBase<SniperMode::UIManager, MenuKind::Hunting>;

// ---- The vehicle-runner menu ----

void MainMenus::on_first_frame()
{
    engine::Time::set_scale(1.0f);
    ReloadCoins();
    if (engine::Prefs::get_int(PrefKeys::privacy) == 0)
        show(privacy, true, "privacy");

    // The comparison is strict: progress 5 leaves both modes locked, 6 opens the endless mode and
    // 11 opens the zombie mode too. The loop only ever unlocks, so the content must have the
    // overlays visible and the buttons disabled to begin with.
    const int progress = engine::Prefs::get_int(PrefKeys::unlocklevels1);
    // The references point at this menu's own fields, which outlive the loop, so no Ref is copied.
    struct Lock {
        int above;
        const engine::Ref<engine::GameObject>& overlay;
        const char* overlay_field;
        const engine::Ref<engine::Button>& button;
        const char* button_field;
    };
    for (const Lock& lock : {Lock{5, EndlessModeLocked, "EndlessModeLocked", Endlessmodebtn, "Endlessmodebtn"},
                             Lock{10, EndlessModeLockedZombie, "EndlessModeLockedZombie", ZombieModeBtn, "ZombieModeBtn"}}) {
        if (progress <= lock.above)
            continue;
        show(lock.overlay, false, lock.overlay_field);
        if (engine::Button* button = lock.button.get())
            button->set_interactable(true);
        else
            GameLog::not_set(*this, lock.button_field);
    }

    start_music_and_canvas();
}

void MainMenus::missionSelection()
{
    click();
    UIManager::InstantitatePrefab(MenuTemplates::LevelSelection);
    // Destroys the topmost object above this one, not just the menu's own object, so everything
    // under the same root goes with it. The level list is created separately beforehand.
    engine::destroy(game_object().transform().root().game_object());
}

// Writes no play mode, so the right one must already be in Constants::CurrentSelectedMode.
// RideMenu::Endless, bound to the same button, supplies EndlessRunning.
void MainMenus::PlayEndlessMode()
{
    loading();
    engine::Engine::current().scenes().load_scene(Scenes::Riding.build_index);
}

// Unlike PlayEndlessMode this sets the mode itself, and does so before the load, because both open
// the same scene and the mode is what tells them apart.
void MainMenus::PlayEndlessZombieMode()
{
    loading();
    Constants::CurrentSelectedMode = GamePlayMode::Zombie;
    engine::Engine::current().scenes().load_scene(Scenes::Riding.build_index);
}

void MainMenus::waponSelection()
{
    click();
    show(bikeselection, true, "bikeselection");
    show(mainmenu, false, "mainmenu");
}

// ---- The hunting menu ----

namespace SniperMode {

void MainMenus::on_first_frame()
{
    // The flag is static, so it survives the scene load between the code that sets it and this
    // start. Clearing it straight away makes the request count once: the next start shows the
    // normal menu unless it is set again.
    if (TuenOnModeSelection)
        show(ModeSelectin, true, "ModeSelectin");
    TuenOnModeSelection = false;
    engine::Time::set_scale(1.0f);

    // A stored Gun of 0 counts as no weapon chosen and becomes 1. Other values are kept.
    if (engine::Prefs::get_int(PrefKeys::Gun) == 0)
        engine::Prefs::set_int(PrefKeys::Gun, 1);
    ReloadCoins();
    // While the notice is unaccepted the stored balance is set to 500. The second ReloadCoins is
    // needed because the label was filled before that write and would still show the old amount.
    if (engine::Prefs::get_int(PrefKeys::privacy) == 0) {
        show(privacy, true, "privacy");
        engine::Prefs::set_int(PrefKeys::score, 500);
        ReloadCoins();
    }

    start_music_and_canvas();
}

// A null mission leaves SceneToLoad with its earlier value. Hunt passes null because it goes to
// the level list, while the other callers go to weapon selection, which needs to know what
// follows.
void MainMenus::choose(GamePlayMode mode, const char* scene, const char* mission)
{
    Constants::CurrentSelectedMode = mode;
    engine::Engine::current().scenes().load_scene(scene);
    if (mission)
        GUI_Controller::SceneToLoad = mission;
}

void MainMenus::Hunt()
{
    click();
    loading();
    choose(GamePlayMode::ContractKilling, Scenes::LevelSelection.name, nullptr);
    AddsMobileControl::request_standard_video();
}

// The choice travels in two parts: ContractKilling as the mode and DesertHunting as the mission,
// with the weapon selection scene in between. The other play operations with a mission follow the
// same pattern.
void MainMenus::PlayContractKill()
{
    loading();
    click();
    choose(GamePlayMode::ContractKilling, Scenes::WeaponSelection.name, Scenes::DesertHunting.name);
    AddsMobileControl::request_standard_video();
}

void MainMenus::PlayEndlessRunner()
{
    loading();
    click();
    choose(GamePlayMode::EndlessRunning, Scenes::WeaponSelection.name, Scenes::Level3.name);
    AddsMobileControl::request_standard_video();
}

void MainMenus::PlayFreeHunting()
{
    loading();
    click();
    AddsMobileControl::request_standard_video();
    choose(GamePlayMode::FreeHunting, Scenes::WeaponSelection.name, Scenes::FreeHunting.name);
}

// Uses the same mission scene as PlayFreeHunting, so only the recorded mode separates the two.
void MainMenus::PlayEndlessZombieMode()
{
    loading();
    click();
    choose(GamePlayMode::Zombie, Scenes::WeaponSelection.name, Scenes::FreeHunting.name);
}

void MainMenus::LoadSniperMode() { engine::Engine::current().scenes().load_scene(Scenes::MainMenuSniper.name); }

void MainMenus::LoadDefaultMode()
{
    engine::Engine::current().scenes().load_scene(Scenes::MainMenu.name);
    click();
}

void MainMenus::waponSelection()
{
    click();
    show(mainmenu, false, "mainmenu");
    show(weaponshop, true, "weaponshop");
}

void MainMenus::ShowMainMenu()
{
    // The two panels below are tested directly and not through show, so an unset one is passed
    // over without a log entry. An unset main panel is still logged.
    click();
    // Either panel may be the one open; the other is already hidden.
    if (engine::GameObject* panel = weaponshop.get())
        panel->set_active(false);
    if (engine::GameObject* panel = ModeSelectin.get())
        panel->set_active(false);
    show(mainmenu, true, "mainmenu");
}

void MainMenus::WatchRewardVideo()
{
    if (!AddsMobileControl::reward_video_ready()) {
        if (engine::GameObject* notice = rewardNotice.get()) {
            notice->set_active(true);
            // Dropping the pending hide restarts the full wait. With presses at 0 and 2 seconds
            // the notice goes at 5 seconds; without the cancel, the first timer would hide it at
            // 3.
            cancel_invoke<&MainMenus::HideRewardNotice>();
            invoke<&MainMenus::HideRewardNotice>(reward_notice_seconds);
        }
    }
    // The request is sent even when no video is ready, after the notice has been shown.
    AddsMobileControl::request_reward_video();
}

void MainMenus::HideRewardNotice()
{
    if (engine::GameObject* notice = rewardNotice.get())
        notice->set_active(false);
}

} // namespace SniperMode
