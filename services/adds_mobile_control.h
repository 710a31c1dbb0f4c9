#pragma once
// The advertising controller over the video-ad network (engine/kit/ad_service.h),
// reached through its static `instance`: banner, interstitials at transitions and a
// rewarded video that pays 50 into "score". Details: docs/game.md ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/kit/ad_service.h"

#include <string>

class AddsMobileControl : public engine::Behaviour, public engine::AdListener {
public:
    static engine::Ref<AddsMobileControl> instance;

    static constexpr const char* interstitial_placement = "Interstitial_Android";
    static constexpr const char* rewarded_placement = "Rewarded_Android";
    static constexpr int reward_coins = 50;

    // Display-ad network test ids, put back by `Initads` while `DisplayAdsTesting` is on.
    static constexpr const char* test_banner_id = "test/display-banner";
    static constexpr const char* test_interstitial_id = "test/display-interstitial";
    static constexpr const char* test_rewarded_id = "test/display-rewarded";

    bool IsVideoAdsEnabled = false;   // the video-ad network is on and may show adverts
    bool IsDisplayAdsEnabled = false; // the display-ad network is selected: no video adverts
    bool DisplayAdsTesting = false;   // display-ad network: use its test ids
    bool VideoAdsTesting = false;     // initialise the video-ad network in test mode
    // The video-ad network's game id; empty: the build setting `ad_game_id`.
    std::string gameId;
    // Banner placement of the video-ad network.
    std::string banneradunit = "Banner_Android";

    // Display-ad network settings (never requested from; see above).
    std::string displayAppId;
    std::string displayBannerId = test_banner_id;
    std::string displayInterstitialId = test_interstitial_id;
    std::string displayRewardedId = test_rewarded_id;

    void on_create() override;

    // Keeps the controller across scene loads and, with the video-ad network on,
    // initialises it, listens to it and starts a banner routine. Each call repeats
    // the initialisation request and starts one more banner routine. Failures are
    // swallowed.
    void Initads();
    // Logs "showing video ad"; with the video network on (and the display network
    // off) shows the interstitial if it is ready, otherwise nothing (no retry).
    void ShowStandardVideoAd();
    // Display network on: logs "Checking Ads Avaliably". Else, with the video network
    // on: `ShowVideoAd("Rewarded_Android")`. Else nothing.
    void ShowRewardVideoAd();
    // Shows the video placement `zone` if it is ready; a placement that is not ready
    // is a warning. Nothing is shown while the video network is off or the display
    // network is on.
    void ShowVideoAd(std::string zone);
    // Checks every 0.5 s of game time whether the network is initialised; then puts
    // the banner at the top centre, shows it and ends. No limit on the checks.
    engine::Routine ShowBannerWhenInitialized();

    // The network's events.
    void on_ad_ready(const std::string& placement) override;
    void on_ad_error(const std::string& message) override;
    void on_ad_started(const std::string& placement) override;
    void on_ad_finished(const std::string& placement, engine::AdResult result) override;

    // Asks the running controller for an interstitial / a rewarded video; nothing
    // when there is none.
    static void request_standard_video();
    static void request_reward_video();
    // Whether a rewarded video would play now: a running controller with the video
    // network on (and the display network off) and the placement ready.
    static bool reward_video_ready();

private:
    // Calls `ReloadCoins` on every loaded component that offers it.
    static void reload_coin_displays();
};
