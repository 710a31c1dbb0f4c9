#pragma once
// The advertising controller, reached through its static `instance` (the first one
// created; later ones leave it unchanged). Menus ask it for an interstitial video at
// transitions. This is the part of it the menus use; a request made while no
// controller exists is skipped by the callers.

#include "engine/core/component.h"
#include "engine/core/ref.h"

class AddsMobileControl : public engine::Behaviour {
public:
    static engine::Ref<AddsMobileControl> instance;

    bool IsUnityAdsEnabled = false; // the video-ad network is on and may show adverts
    bool IsAdMobAdsEnabled = false; // the display-ad network is selected: no video adverts

    void on_create() override;
    // Shows an interstitial video if one is ready.
    void ShowStandardVideoAd();
    // Shows the video placement `zone` if it is ready.
    void ShowVideoAd(std::string zone);

    // Asks the running controller for an interstitial; nothing when there is none.
    static void request_standard_video();
};
