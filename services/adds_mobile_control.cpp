/*
 * Connects the game to the advert service: it starts the service, asks for interstitial and
 * rewarded videos, and pays coins when a rewarded one has been watched. The first controller
 * created becomes the shared instance, through which the static requests reach it. Initads must
 * run after the switches have been set, since it reads them once to choose ids and start the
 * network, while the show requests read them each time. Results come back through the listener
 * callbacks, where the reward is stored before the coin displays are refreshed.
 */
#include "services/adds_mobile_control.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

engine::Ref<AddsMobileControl> AddsMobileControl::instance;
// The quoted names are what a lookup by name finds, as find_method does in reload_coin_displays,
// so renaming a C++ member does not change them.
ENGINE_REGISTER(AddsMobileControl, "AddsMobileControl")
{
    r.field("IsVideoAdsEnabled", &AddsMobileControl::IsVideoAdsEnabled);
    r.field("IsDisplayAdsEnabled", &AddsMobileControl::IsDisplayAdsEnabled);
    r.field("DisplayAdsTesting", &AddsMobileControl::DisplayAdsTesting);
    r.field("VideoAdsTesting", &AddsMobileControl::VideoAdsTesting);
    r.field("gameId", &AddsMobileControl::gameId);
    r.field("banneradunit", &AddsMobileControl::banneradunit);
    r.field("displayAppId", &AddsMobileControl::displayAppId);
    r.field("displayBannerId", &AddsMobileControl::displayBannerId);
    r.field("displayInterstitialId", &AddsMobileControl::displayInterstitialId);
    r.field("displayRewardedId", &AddsMobileControl::displayRewardedId);
    r.method("Initads", &AddsMobileControl::Initads);
    r.static_field("instance", AddsMobileControl::instance);
}

void AddsMobileControl::on_create()
{
    // The first controller wins; a later one stays alive but does not take over the static
    // requests.
    if (!instance)
        instance = this;
}

void AddsMobileControl::Initads()
{
    try {
        // Comes before the early returns, so the object outlives a scene change even with video
        // adverts off.
        engine::keep_on_scene_load(game_object());
        if (DisplayAdsTesting) {
            displayBannerId = test_banner_id;
            displayInterstitialId = test_interstitial_id;
            displayRewardedId = test_rewarded_id;
        }
        if (!IsVideoAdsEnabled)
            return;
        auto* ads = engine::AdService::current();
        if (!ads)
            return;
        // An empty gameId falls back to the one from the build settings.
        ads->initialize(gameId.empty() ? engine::build_settings().ad_game_id : gameId, VideoAdsTesting);
        ads->add_listener(*this);
        // The banner has to wait for the network, so a routine does it and Initads returns at
        // once.
        start_routine(ShowBannerWhenInitialized());
    } catch (...) {
        // Starting the adverts never disturbs the start-up: failures are dropped.
    }
}

// Polls every half second until the service reports itself initialised, then shows the banner once
// and ends. The service is looked up afresh on each pass, so no pointer is held across the wait.
engine::Routine AddsMobileControl::ShowBannerWhenInitialized()
{
    for (;;) {
        auto* ads = engine::AdService::current();
        if (ads && ads->is_initialized()) {
            ads->set_banner_position(engine::BannerPosition::TopCenter);
            ads->show_banner(banneradunit);
            co_return;
        }
        co_await engine::wait_seconds(0.5);
    }
}

// The first log line is written even when the switches then stop the advert. An interstitial that
// is not ready is passed over without a warning, unlike in ShowVideoAd.
void AddsMobileControl::ShowStandardVideoAd()
{
    engine::Log::info("showing video ad");
    if (IsDisplayAdsEnabled || !IsVideoAdsEnabled)
        return;
    try {
        engine::Log::info("showing video ad through the video-ad network");
        auto* ads = engine::AdService::current();
        if (ads && ads->is_ready(interstitial_placement))
            ads->show(interstitial_placement);
    } catch (const std::exception& e) {
        GameLog::warning(*this, std::string("interstitial advert failed: ") + e.what());
    } catch (...) {
        GameLog::warning(*this, "interstitial advert failed");
    }
}

void AddsMobileControl::ShowRewardVideoAd()
{
    if (IsDisplayAdsEnabled) {
        engine::Log::info("Checking Ads Avaliably");
        return;
    }
    if (IsVideoAdsEnabled)
        ShowVideoAd(rewarded_placement);
}

// Shows the advert at once or not at all: a zone that is not ready gets a warning and is not
// queued for later.
void AddsMobileControl::ShowVideoAd(std::string zone)
{
    // The display network's switch silences every video advert, and a network that
    // is off shows none.
    if (IsDisplayAdsEnabled || !IsVideoAdsEnabled)
        return;
    try {
        engine::AdShowOptions options;
        auto* ads = engine::AdService::current();
        if (ads && ads->is_ready(zone)) {
            engine::Log::info("Showing ad for zone: " + zone);
            ads->show(zone, options);
        } else {
            GameLog::warning(*this, "Ad was not ready. Zone: " + zone);
        }
    } catch (...) {
        // An advert that cannot be shown is simply not shown.
    }
}

void AddsMobileControl::on_ad_ready(const std::string& placement) { engine::Log::info(placement + " Ready!"); }

// A failure of the advert network: a warning.
void AddsMobileControl::on_ad_error(const std::string& message) { GameLog::warning(*this, message + " erroe!"); }

void AddsMobileControl::on_ad_started(const std::string& placement) { engine::Log::info(placement + " Started!"); }

// Pays only for a rewarded video that ran to its end; an interstitial or any other result leaves
// the balance and the time scale alone.
void AddsMobileControl::on_ad_finished(const std::string& placement, engine::AdResult result)
{
    if (result != engine::AdResult::Finished || placement != rewarded_placement)
        return;
    // The balance saturates rather than wrapping round to a negative number.
    const int32_t score = engine::Prefs::get_int(PrefKeys::score);
    // Compares by subtraction because score + reward_coins could itself overflow. If reward_coins
    // were 100, a score of 2147483600 would be above 2147483547 and so be stored as 2147483647.
    const int32_t paid =
        score > std::numeric_limits<int32_t>::max() - reward_coins ? std::numeric_limits<int32_t>::max() : score + reward_coins;
    engine::Prefs::set_int(PrefKeys::score, paid);
    // Sets normal game speed whatever the scale was before.
    engine::Time::set_scale(1.0f);
    reload_coin_displays();
}

// Finds displays by their registered method name, so a new one takes part by registering
// "ReloadCoins", with no change here.
void AddsMobileControl::reload_coin_displays()
{
    // Collected first: a display's refresh may create or destroy objects.
    std::vector<engine::Ref<engine::Behaviour>> displays;
    for (engine::Behaviour* b : engine::find_all<engine::Behaviour>())
        if (const engine::TypeInfo* type = b->type_info(); type && type->find_method("ReloadCoins"))
            displays.emplace_back(b);
    for (auto& ref : displays) {
        engine::Behaviour* display = ref.get();
        // An earlier display's refresh may have destroyed this one.
        if (!display)
            continue;
        const engine::MethodInfo* reload = display->type_info()->find_method("ReloadCoins");
        // The call below passes no argument, so a method that expects one is skipped.
        if (reload->arg != engine::ArgKind::None)
            continue;
        // A display that fails is passed over (the reward is already stored): worth a
        // line, not an error.
        try {
            reload->call(*display, {});
        } catch (const std::exception& e) {
            GameLog::info(*display, std::string("the coin display was not refreshed: ") + e.what());
        } catch (...) {
            GameLog::info(*display, "the coin display was not refreshed");
        }
    }
}

// Callers need no controller of their own; without a live instance the request does nothing.
void AddsMobileControl::request_standard_video()
{
    if (AddsMobileControl* controller = instance.get())
        controller->ShowStandardVideoAd();
}

void AddsMobileControl::request_reward_video()
{
    if (AddsMobileControl* controller = instance.get())
        controller->ShowRewardVideoAd();
}

// Repeats the conditions of ShowRewardVideoAd and ShowVideoAd, so keep them in step: otherwise a
// video could be offered that the request then declines to show.
bool AddsMobileControl::reward_video_ready()
{
    const AddsMobileControl* controller = instance.get();
    if (!controller || controller->IsDisplayAdsEnabled || !controller->IsVideoAdsEnabled)
        return false;
    const engine::AdService* ads = engine::AdService::current();
    return ads && ads->is_ready(rewarded_placement);
}
