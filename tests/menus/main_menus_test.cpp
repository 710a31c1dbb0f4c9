// The main menus: the privacy notice and the balance, the stored switches applied
// at start, the play-mode buttons of the hunting menu, the progress locks and
// buttons of the vehicle-runner menu, and addresses, quitting and bad scenes.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/kit/ad_service.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/media/media_system.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "menus/main_menus.h"
#include "mission/gui_controller.h"
#include "services/adds_mobile_control.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each of these values goes into the settings through boot() and is compared again in the tests,
// so an edit here moves both sides together. The values differ from one another, which lets a test
// tell which setting a button really read.
constexpr const char* hunting_privacy = "https://maker.example.org/privacy";
constexpr const char* vehicle_privacy = "https://docs.example.org/runner-privacy";
constexpr const char* store_page = "https://store.example.org/hunting";
// Planted in the settings so that the address test can search the log for it and show that the
// menu did not write it out.
constexpr const char* config_secret = "s3cret-pass";

// Starts the engine on the fixture content but loads no scene, so a test can still change
// preferences, static fields or the time scale before a menu starts. Adverts need no time to
// initialise or become ready, and a video lasts one second; the advert tests count on these
// figures.
test::Harness boot()
{
    return test::Harness::boot({.content = "tests/fixtures/main_menu",
                                .seed = 3,
                                .values = {{"settings.privacy_url", hunting_privacy},
                                           {"settings.privacy_vehicle_url", vehicle_privacy},
                                           {"settings.store_page_url", store_page},
                                           {"settings.config_password", config_secret},
                                           {"ads.init_seconds", "0"},
                                           {"ads.ready_seconds", "0"},
                                           {"ads.video_seconds", "1"}}});
}

// Stores what a previous run left, then opens the menu scene and runs its start.
test::Harness open_menu(const char* scene, std::initializer_list<std::pair<const char*, int>> stored = {})
{
    // The values must be stored between boot() and load_scene(): the menu reads the balance, the
    // notice flag and the volume switches as it starts, so a later write would miss that first
    // frame.
    auto game = boot();
    for (auto [key, value] : stored)
        engine::Prefs::set_int(key, value);
    game.load_scene(scene);
    game.step();
    return game;
}

// Dereferences the label at once, so call it only while Canvas/Main is active; find gives null for
// a hidden object. The text includes the currency sign, so a score of 120 reads "$120".
std::string coins(test::Harness& game) { return game.find("Canvas/Main/Coins")->get_component<engine::Text>()->text(); }
// A hidden object and an absent one look alike here, because find gives null for both.
bool shown(test::Harness& game, const char* path) { return game.find(path) != nullptr; }
// Stays true for as long as the sound lasts, so a test that checks a second press has to stop the
// source first.
bool click_sounded(test::Harness& game) { return game.find("Menus/Click")->get_component<engine::AudioSource>()->is_playing(); }

// An advertising controller with video adverts on and every placement ready.
void add_ready_adverts(test::Harness& game)
{
    auto& controller = game.engine().create_object("Adverts").add_component<AddsMobileControl>();
    controller.IsVideoAdsEnabled = true;
    controller.Initads();
    // With both delays set to zero by boot(), two advances of a hundredth of a second are enough
    // to carry the service from initialising to ready.
    auto* ads = engine::AdService::current();
    ads->advance(0.01);
    ads->advance(0.01);
    // A failed ASSERT leaves only this helper, which must return void for it to compile; the
    // calling test carries on. Only the interstitial is checked here, not the rewarded placement.
    ASSERT_TRUE(ads->is_ready(engine::AdService::interstitial_placement));
}

// Gives the placement name of the advert now playing, or nullopt when there is none, so that a
// test can compare either outcome in a single EXPECT_EQ.
std::optional<std::string> advert_playing()
{
    auto playing = engine::AdService::current()->playing();
    return playing ? std::optional(playing->placement) : std::nullopt;
}

} // namespace

TEST(HuntingMainMenu, FreshInstallShowsThePrivacyNoticeAndTheStartingBalance)
{
    auto game = boot();
    // Set after boot() and before the scene loads, so the scale of 1 checked below shows that the
    // menu's start sets time running again.
    engine::Time::set_scale(0.0f); // an end menu of the last mission stopped time
    game.load_scene("MainMenu");
    game.step();
    EXPECT_TRUE(shown(game, "Canvas/Privacy"));
    EXPECT_EQ(coins(game), "$500");
    // Reads the store and not the label: get_int gives 0 for a missing key, so 500 and the gun's 1
    // must have been written by the start.
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 500);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Gun), 1);
    EXPECT_FALSE(shown(game, "Canvas/ModeSelection"));
    EXPECT_EQ(engine::Time::scale(), 1.0f);

    auto& menu = *game.find("Canvas")->get_component<SniperMode::MainMenus>();
    // The start fills bgmusic itself by looking for an active object tagged 'menumusic'; the bare
    // scene further down shows what it logs when there is none.
    EXPECT_EQ(menu.bgmusic.get(), game.find("Music")->get_component<engine::AudioSource>());
    EXPECT_EQ(game.find("Canvas")->get_component<engine::Canvas>()->render_camera(), engine::Camera::main());
    // Without this check the camera comparison above would also pass with null on both sides.
    EXPECT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(game.error_count(), 0u);
}

// While privacy is not 1, each start puts the score back to 500, so the stored 120 is lost, but a
// gun already stored keeps its value of 3. Acceptance lives in the preferences and not in the
// scene, which is why it also holds for the second hunting scene loaded at the end.
TEST(HuntingMainMenu, BalanceIsResetOnEveryStartUntilThePrivacyNoticeIsAccepted)
{
    // Coins spent in the shop, app restarted, notice never accepted: 500 again.
    auto game = open_menu("MainMenu", {{PrefKeys::score, 120}, {PrefKeys::Gun, 3}});
    EXPECT_EQ(coins(game), "$500");
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Gun), 3);

    // The first start has already turned 120 into 500, so the score is lowered again to give the
    // second load a value that a reset would visibly destroy.
    engine::Prefs::set_int(PrefKeys::score, 120);
    ASSERT_TRUE(game.click("Canvas/Privacy/Accept"));
    EXPECT_FALSE(shown(game, "Canvas/Privacy"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::privacy), 1);
    EXPECT_TRUE(click_sounded(game));

    game.load_scene("MainMenuSniper");
    game.step();
    EXPECT_FALSE(shown(game, "Canvas/Privacy"));
    EXPECT_EQ(coins(game), "$120");
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 120);
}

TEST(HuntingMainMenu, BalanceIsShownAgainWhenTheMenuIsEnabled)
{
    // How a rewarded video's pay reaches this menu: on its next enabling.
    auto game = open_menu("MainMenu", {{PrefKeys::privacy, 1}, {PrefKeys::score, 40}});
    EXPECT_EQ(coins(game), "$40");
    engine::Prefs::set_int(PrefKeys::score, 90);
    auto& menu = *game.find("Canvas")->get_component<SniperMode::MainMenus>();
    // Switched off first so that the next call is a real change of state. Enabling alone then
    // reads the score again, 90 in place of 40, without a scene load.
    menu.set_enabled(false);
    menu.set_enabled(true);
    EXPECT_EQ(coins(game), "$90");
}

// TuenOnModeSelection is a one-shot request held in a static field. It has to be set before the
// scene loads, because the menu's start uses it, opens the panel and clears it; the second load
// finds it false and leaves the panel closed.
TEST(HuntingMainMenu, ModeSelectionOpensOnceWhenAsked)
{
    auto game = boot();
    engine::Prefs::set_int(PrefKeys::privacy, 1);
    SniperMode::MainMenus::TuenOnModeSelection = true;
    game.load_scene("MainMenu");
    game.step();
    EXPECT_TRUE(shown(game, "Canvas/ModeSelection"));
    EXPECT_FALSE(SniperMode::MainMenus::TuenOnModeSelection);
    game.load_scene("MainMenu");
    game.step();
    EXPECT_FALSE(shown(game, "Canvas/ModeSelection"));
}

TEST(HuntingMainMenu, StoredSwitchesSetTheMusicAndListenerVolumesOnlyWhenPresent)
{
    {
        // This game sits in a block of its own so that it is destroyed before the next one boots.
        // With neither key stored, both volumes keep their 1.
        auto game = open_menu("MainMenu", {{PrefKeys::privacy, 1}});
        EXPECT_EQ(game.find("Music")->get_component<engine::AudioSource>()->volume, 1.0f);
        EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    }
    // A stored 0 differs from a missing key, although get_int would give 0 for both. The two keys
    // are stored together, so this shows that the pair silences both volumes and not which key
    // drives which.
    auto game = open_menu("MainMenu", {{PrefKeys::privacy, 1}, {PrefKeys::music, 0}, {PrefKeys::Sound, 0}});
    EXPECT_EQ(game.find("Music")->get_component<engine::AudioSource>()->volume, 0.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
}

// Each row gets a fresh game with an interstitial ready, so a row without an advert means that the
// button asked for none. Zombie is such a row: it shows the loading screen and leads to weapon
// selection like its neighbours, yet plays no advert.
TEST(HuntingMainMenu, ModeButtonsHandTheChoiceToTheNextScene)
{
    struct Case {
        const char* button;
        GamePlayMode mode;
        const char* scene;
        const char* mission; // GUI_Controller::SceneToLoad afterwards ("Earlier" = unchanged)
        bool loading;
        bool advert;
    };
    // Read the EndlessRunner row like this: the mode becomes EndlessRunning, SceneToLoad becomes
    // "Level3", the loading screen appears, an interstitial plays, and the next step makes
    // WeaponSelection the active scene. Hunt leaves SceneToLoad alone, as its "Earlier" shows.
    const Case cases[] = {
        {"Hunt", GamePlayMode::ContractKilling, "LevelSelection", "Earlier", true, true},
        {"ContractKill", GamePlayMode::ContractKilling, "WeaponSelection", "Desert Hunting", true, true},
        {"EndlessRunner", GamePlayMode::EndlessRunning, "WeaponSelection", "Level3", true, true},
        {"FreeHunting", GamePlayMode::FreeHunting, "WeaponSelection", "Free Hunting", true, true},
        {"Zombie", GamePlayMode::Zombie, "WeaponSelection", "Free Hunting", true, false},
        {"SniperMenu", GamePlayMode::Story, "MainMenuSniper", "Earlier", false, false},
        {"DefaultMenu", GamePlayMode::Story, "MainMenu", "Earlier", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto game = open_menu("MainMenuSniper", {{PrefKeys::privacy, 1}});
        add_ready_adverts(game);
        // Known starting values make an untouched field visible. The two rows that only switch
        // menus expect Story and "Earlier" to survive, while Hunt changes the mode and keeps
        // "Earlier".
        Constants::CurrentSelectedMode = GamePlayMode::Story;
        GUI_Controller::SceneToLoad = "Earlier";

        ASSERT_TRUE(game.click(std::string("Canvas/Main/") + c.button));
        // These checks come before the next step, so they show what the press does at once. The
        // active scene changes only in the step that follows.
        EXPECT_EQ(Constants::CurrentSelectedMode, c.mode);
        EXPECT_EQ(GUI_Controller::SceneToLoad, c.mission);
        EXPECT_EQ(shown(game, "Loading"), c.loading);
        EXPECT_EQ(advert_playing(), c.advert ? std::optional<std::string>("Interstitial_Android") : std::nullopt);
        // Every mode button clicks; of the two menu switches only the default one.
        EXPECT_EQ(click_sounded(game), c.button != std::string("SniperMenu"));
        game.step();
        EXPECT_EQ(game.engine().scenes().active_scene_name(), c.scene);
        EXPECT_EQ(game.error_count(), 0u);
    }
}

TEST(HuntingMainMenu, RewardedVideoPaysFiftyCoinsThatTheMenuShows)
{
    auto game = open_menu("MainMenu", {{PrefKeys::privacy, 1}, {PrefKeys::score, 40}});
    add_ready_adverts(game);
    // add_ready_adverts() confirms the interstitial alone, so the rewarded placement is checked
    // here before the press depends on it.
    ASSERT_TRUE(engine::AdService::current()->is_ready(engine::AdService::rewarded_placement));
    ASSERT_TRUE(game.click("Canvas/Main/Reward"));
    EXPECT_EQ(advert_playing(), std::optional<std::string>("Rewarded_Android"));
    EXPECT_FALSE(shown(game, "Canvas/Main/RewardNotice"));
    // The video lasts one second, so 1.5 seconds see it finish and the pay arrive: 40 + 50 = 90.
    game.run_for(1.5);
    EXPECT_EQ(advert_playing(), std::nullopt);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 90);
    // The controller refreshes every loaded coin display, this menu's label too.
    EXPECT_EQ(coins(game), "$90");
}

TEST(HuntingMainMenu, FreeCoinsWithNoVideoReadySaysSoForAFewSeconds)
{
    struct Case {
        const char* what;
        bool controller;
    };
    // A missing controller and one that is still initialising must give the player the same
    // answer: the notice, no advert and no coins.
    for (Case c : {Case{"no advertising controller", false}, Case{"video not loaded yet", true}}) {
        SCOPED_TRACE(c.what);
        auto game = open_menu("MainMenu", {{PrefKeys::privacy, 1}});
        if (c.controller) {
            auto& controller = game.engine().create_object("Adverts").add_component<AddsMobileControl>();
            controller.IsVideoAdsEnabled = true;
            // Replaces the zero from boot() and must be set before Initads(). The case runs for
            // 5.5 seconds in all, far below 60, so no video becomes ready halfway through.
            engine::AdService::current()->settings().init_seconds = 60;
            controller.Initads(); // still initialising: nothing is ready
        }
        ASSERT_TRUE(game.click("Canvas/Main/Reward"));
        EXPECT_TRUE(shown(game, "Canvas/Main/RewardNotice"));
        EXPECT_EQ(advert_playing(), std::nullopt);
        // The presses fall at 0 and 2 seconds. At 4 seconds the notice is still up, 2 seconds
        // after the second press, and at 5.5 it is gone, 3.5 seconds after it. Its time therefore
        // lies between those two figures and counts from the latest press.
        game.run_for(2.0);
        ASSERT_TRUE(game.click("Canvas/Main/Reward")); // a second press keeps it up anew
        game.run_for(2.0);
        EXPECT_TRUE(shown(game, "Canvas/Main/RewardNotice"));
        game.run_for(1.5);
        EXPECT_FALSE(shown(game, "Canvas/Main/RewardNotice"));
        // No video means no pay, and because the privacy notice counts as accepted, the start has
        // not written 500 either.
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 0);
    }
}

TEST(HuntingMainMenu, WeaponShopPanelTakesThePlaceOfTheMainPanelAndLeadsBackOrOn)
{
    auto game = open_menu("MainMenu", {{PrefKeys::privacy, 1}});
    ASSERT_TRUE(game.click("Canvas/Main/Weapons"));
    EXPECT_FALSE(shown(game, "Canvas/Main"));
    EXPECT_TRUE(shown(game, "Canvas/WeaponShop"));
    EXPECT_TRUE(click_sounded(game));

    // The sound from opening the shop may still be playing; stopping it makes the next sound check
    // speak for the Back button alone.
    game.find("Menus/Click")->get_component<engine::AudioSource>()->stop();
    ASSERT_TRUE(game.click("Canvas/WeaponShop/Back"));
    EXPECT_TRUE(shown(game, "Canvas/Main"));
    EXPECT_FALSE(shown(game, "Canvas/WeaponShop"));
    EXPECT_TRUE(click_sounded(game));

    // Each rack opens the shop with the weapons of its hunts.
    ASSERT_TRUE(game.click("Canvas/Main/Weapons"));
    ASSERT_TRUE(game.click("Canvas/WeaponShop/SniperRifles"));
    // The mode is set by the press itself, before the step that brings in the shop scene, so the
    // shop can already read it when it starts.
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::FreeHunting);
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "WeaponSelection");
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(HuntingMainMenu, WeaponShopWithoutItsPanelIsAContentError)
{
    auto game = open_menu("MainMenu", {{PrefKeys::privacy, 1}});
    auto& menu = *game.find("Canvas")->get_component<SniperMode::MainMenus>();
    // Cleared after the start has run, so the rest of the scene is intact and the logged error
    // comes from waponSelection() meeting the null reference.
    menu.weaponshop = nullptr;
    menu.waponSelection();
    EXPECT_TRUE(game.logged_error("'weaponshop' is not set"));
    menu.ShowMainMenu(); // the way back still works
    EXPECT_TRUE(shown(game, "Canvas/Main"));
}

TEST(HuntingMainMenu, ShareAndRateOpenTheBuildsStorePage)
{
    auto game = open_menu("MainMenu", {{PrefKeys::privacy, 1}});
    auto* platform = engine::Platform::current();
    ASSERT_TRUE(game.click("Canvas/Main/Share"));
    EXPECT_TRUE(click_sounded(game));
    // No browser in a headless run: the address shows in a notice until OK.
    ASSERT_TRUE(game.click("Notice/Card/OK"));
    ASSERT_TRUE(game.click("Canvas/Main/Rate"));
    // The platform records each requested address in order even when no browser opens, so one
    // press of Share and one of Rate leave the same store address twice.
    EXPECT_EQ(platform->opened_urls(), (std::vector<std::string>{store_page, store_page}));

    // An address, or the name of a page setting; no other setting is ever looked up,
    // so a button cannot open (or log) the configuration password.
    struct Case {
        const char* arg;
        const char* opened; // null: refused
    };
    // "privacy_url" is looked up as settings.privacy_url, and a full address is opened as given.
    // "store_page" is refused although settings.store_page_url exists, so a name has to match in
    // full and is not completed.
    for (Case c : {Case{"privacy_url", hunting_privacy}, Case{"https://other.example.org/a", "https://other.example.org/a"},
                   Case{"config_password", nullptr}, Case{"store_page", nullptr}}) {
        SCOPED_TRACE(c.arg);
        auto& menu = *game.find("Canvas")->get_component<SniperMode::MainMenus>();
        // The list grows through the whole test and already holds the two store addresses, so each
        // case compares with the size it started from.
        const size_t before = platform->opened_urls().size();
        menu.OpenUrl(c.arg);
        if (c.opened) {
            // ASSERT and not EXPECT, because when nothing was added back() would return the
            // address of an earlier press.
            ASSERT_EQ(platform->opened_urls().size(), before + 1);
            EXPECT_EQ(platform->opened_urls().back(), c.opened);
        } else {
            EXPECT_EQ(platform->opened_urls().size(), before);
        }
    }
    // Searched after the last case, so it also covers the refused name: the refusal may not write
    // the setting's value to the log.
    EXPECT_FALSE(game.logged(config_secret));
}

// Differs from the hunting menu in two ways: an open notice does not reset the score, so an empty
// store shows $0 and 120 stays 120, and accepting the notice plays no click.
TEST(VehicleMainMenu, FreshInstallShowsTheNoticeAndLeavesTheBalanceAlone)
{
    {
        auto game = open_menu("VehicleMenu");
        EXPECT_TRUE(shown(game, "Canvas/Privacy"));
        EXPECT_EQ(coins(game), "$0");
    }
    auto game = open_menu("VehicleMenu", {{PrefKeys::score, 120}});
    EXPECT_EQ(coins(game), "$120");
    ASSERT_TRUE(game.click("Canvas/Privacy/Accept"));
    EXPECT_FALSE(shown(game, "Canvas/Privacy"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::privacy), 1);
    EXPECT_FALSE(click_sounded(game));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 120);
}

TEST(VehicleMainMenu, ProgressUnlocksTheEndlessButtons)
{
    struct Case {
        int progress;
        bool endless;
        bool zombie;
    };
    // The cases stand on both sides of each threshold: 5 and 6 for the endless button, 10 and 11
    // for the zombie one.
    for (Case c : {Case{0, false, false}, Case{5, false, false}, Case{6, true, false}, Case{10, true, false}, Case{11, true, true}}) {
        SCOPED_TRACE(c.progress);
        auto game = open_menu("VehicleMenu", {{PrefKeys::privacy, 1}, {PrefKeys::unlocklevels1, c.progress}});
        EXPECT_EQ(shown(game, "Canvas/Main/Endless/Locked"), !c.endless);
        EXPECT_EQ(shown(game, "Canvas/Main/EndlessZombie/Locked"), !c.zombie);
        // A locked button cannot be pressed.
        EXPECT_EQ(game.door().press_blocker("Canvas/Main/EndlessZombie").empty(), c.zombie);
        // press_blocker gives an empty string when a press would get through, so empty() has to
        // equal the unlocked flag.
        EXPECT_EQ(game.door().press_blocker("Canvas/Main/Endless").empty(), c.endless);
    }
}

TEST(VehicleMainMenu, EndlessButtonsLoadTheRunnerAndOnlyZombieChangesTheMode)
{
    struct Case {
        const char* button;
        GamePlayMode mode;
    };
    for (Case c : {Case{"Endless", GamePlayMode::EndlessRunning}, Case{"EndlessZombie", GamePlayMode::Zombie}}) {
        SCOPED_TRACE(c.button);
        // Progress 11 opens both buttons; with 10 the zombie button would still be locked and the
        // click would fail.
        auto game = open_menu("VehicleMenu", {{PrefKeys::privacy, 1}, {PrefKeys::unlocklevels1, 11}});
        ASSERT_EQ(Constants::CurrentSelectedMode, GamePlayMode::EndlessRunning); // the start-up default
        ASSERT_TRUE(game.click(std::string("Canvas/Main/") + c.button));
        EXPECT_EQ(Constants::CurrentSelectedMode, c.mode);
        EXPECT_TRUE(shown(game, "Loading"));
        game.step();
        EXPECT_EQ(game.engine().scenes().active_scene_name(), "Runner");
    }
}

TEST(VehicleMainMenu, MissionListReplacesTheMenuAndTheShopCoversTheMainPanel)
{
    auto game = open_menu("VehicleMenu", {{PrefKeys::privacy, 1}});
    // Kept while the panel is active, because find no longer returns it once the shop has hidden
    // it.
    engine::GameObject* main_panel = game.find("Canvas/Main");
    ASSERT_TRUE(game.click("Canvas/Main/Shop"));
    EXPECT_TRUE(shown(game, "Canvas/Shop"));
    EXPECT_FALSE(shown(game, "Canvas/Main"));
    EXPECT_TRUE(click_sounded(game));

    // The shop has hidden the main panel, so it is brought back by hand to make its Missions
    // button pressable.
    main_panel->set_active(true);
    ASSERT_TRUE(game.click("Canvas/Main/Missions"));
    game.step();
    EXPECT_TRUE(shown(game, "LevelSelection"));
    EXPECT_FALSE(shown(game, "Canvas"));
    // The mission list opens inside the same scene: the canvas is hidden, and no other scene is
    // loaded.
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "VehicleMenu");
}

TEST(MainMenus, AddressesSettingsAndQuitting)
{
    struct Case {
        const char* scene;
        const char* privacy_address;
        const char* store_address;
        bool quit_clicks;
    };
    // The vehicle menu's store address is written out because boot() does not set it; the other
    // three come from the constants that boot() passes in.
    for (Case c : {Case{"MainMenu", hunting_privacy, store_page, true},
                   Case{"VehicleMenu", vehicle_privacy, "https://store.example.org/runner", false}}) {
        SCOPED_TRACE(c.scene);
        auto game = open_menu(c.scene, {{PrefKeys::privacy, 1}});
        auto* platform = engine::Platform::current();
        // No browser in a headless run: each address shows in a notice until OK.
        ASSERT_TRUE(game.click("Canvas/Main/PrivacyPolicy"));
        ASSERT_TRUE(game.click("Notice/Card/OK"));
        ASSERT_TRUE(game.click("Canvas/Main/Rate"));
        ASSERT_TRUE(game.click("Notice/Card/OK"));
        EXPECT_EQ(platform->opened_urls(), (std::vector<std::string>{c.privacy_address, c.store_address}));

        ASSERT_TRUE(game.click("Canvas/Main/Settings"));
        EXPECT_TRUE(shown(game, "Settings"));

        // The presses before this one may have left the click playing, so it is stopped to let the
        // last check speak for Quit alone.
        game.find("Menus/Click")->get_component<engine::AudioSource>()->stop();
        // Quitting only raises a request that the platform remembers, so the test can go on and
        // inspect it after the press.
        EXPECT_FALSE(platform->quit_requested());
        ASSERT_TRUE(game.click("Canvas/Main/Quit"));
        EXPECT_TRUE(platform->quit_requested());
        EXPECT_EQ(click_sounded(game), c.quit_clicks);
    }
}

// Each missing reference is logged and the start still carries on: without a label or a notice to
// show, it stores the starting 500 all the same.
TEST(HuntingMainMenu, SceneWithoutReferencesOrManagerStillHandsOnTheChoice)
{
    auto game = open_menu("BareMenu");
    EXPECT_TRUE(game.logged_error("'score' is not set"));
    EXPECT_TRUE(game.logged_error("'privacy' is not set"));
    EXPECT_TRUE(game.logged_error("no active object tagged 'menumusic'"));
    EXPECT_TRUE(game.logged_error("no canvas on the menu's object"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 500);

    auto& menu = *game.find("Canvas")->get_component<SniperMode::MainMenus>();
    // Without a menu manager the call logs an error, yet it still sets the mode and the mission
    // and asks for the next scene, which the step below makes active.
    menu.PlayContractKill();
    EXPECT_TRUE(game.logged_error("no menu manager in the scene"));
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::ContractKilling);
    EXPECT_EQ(GUI_Controller::SceneToLoad, "Desert Hunting");
    menu.WatchRewardVideo(); // no advertising controller: nothing happens
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "WeaponSelection");
}

// The shipped hunting menu at the screen sizes a window may have: every button can
// be pressed where it is drawn, no panel covers another's buttons, and the panels
// opened from it (weapon shop, settings) offer their buttons and a way back.
TEST(ShippedHuntingMenu, EveryButtonCanBePressedAtCommonScreenSizes)
{
    // Paths below Canvas/Main. The footer buttons sit one level deeper here than in the fixture
    // scenes, so the names differ from those in the tests above.
    const char* main_buttons[] = {"Hunt", "ContractKill", "FreeHunting", "EndlessRunner", "Zombie", "Weapons",
                                  "VehicleMenu", "Settings", "Quit", "Footer/Reward", "Footer/Rate", "Footer/Share",
                                  "Footer/PrivacyPolicy"};
    // The first and last sizes share the shape 16:9, about 1.78, and differ in scale; 1024 by 600
    // is about 1.71, so it also tries a slightly narrower layout.
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1024, 600}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // Boots the shipped content and not the fixture, so boot() and its addresses and advert
        // timings do not apply here.
        auto game = test::Harness::boot({.content = "content",
                                         .seed = 3,
                                         .values = {{"screen.width", std::to_string(width)},
                                                    {"screen.height", std::to_string(height)}}});
        game.load_scene("MainMenuSniper");
        game.step();
        // A fresh install: the notice comes first and covers the menu.
        EXPECT_NE(game.door().press_blocker("Canvas/Main/Hunt"), "");
        EXPECT_EQ(game.door().press_blocker("Canvas/Privacy/Policy"), "");
        ASSERT_TRUE(game.click("Canvas/Privacy/Accept"));
        game.step();
        EXPECT_EQ(coins(game), "$500");
        // EXPECT with the name in the message lets one run report each blocked button at this size
        // and not just the first.
        for (const char* button : main_buttons)
            EXPECT_EQ(game.door().press_blocker(std::string("Canvas/Main/") + button), "") << button;

        ASSERT_TRUE(game.click("Canvas/Main/Weapons"));
        game.step();
        for (const char* button : {"SniperRifles", "Rifles", "Back"})
            EXPECT_EQ(game.door().press_blocker(std::string("Canvas/WeaponShop/") + button), "") << button;
        ASSERT_TRUE(game.click("Canvas/WeaponShop/Back"));
        game.step();

        ASSERT_TRUE(game.click("Canvas/Main/Settings"));
        game.step(2);
        EXPECT_NE(game.door().press_blocker("Canvas/Main/Hunt"), "") << "the settings panel takes the presses";
        for (const char* control : {"Quality/Fastest", "Quality/Good", "Quality/Fantastic", "Music/On", "Music/Off",
                                    "SlowMo/On", "SlowMo/Off", "Sensitivity", "Close"})
            EXPECT_EQ(game.door().press_blocker(std::string("Settings/Panel/") + control), "") << control;
        ASSERT_TRUE(game.click("Settings/Panel/Close"));
        game.step(2);
        // Closing has to remove the panel and also free the presses: the check that follows
        // expects Hunt, blocked while the panel was open, to be reachable again.
        EXPECT_EQ(game.find("Settings/Panel"), nullptr);
        EXPECT_EQ(game.door().press_blocker("Canvas/Main/Hunt"), "");
    }
}
