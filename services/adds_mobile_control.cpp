#include "services/adds_mobile_control.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/statics.h"
#include "engine/kit/ad_service.h"

engine::Ref<AddsMobileControl> AddsMobileControl::instance;
ENGINE_STATICS(AddsMobileControl::instance);

ENGINE_REGISTER(AddsMobileControl, "AddsMobileControl")
{
    r.field("IsUnityAdsEnabled", &AddsMobileControl::IsUnityAdsEnabled);
    r.field("IsAdMobAdsEnabled", &AddsMobileControl::IsAdMobAdsEnabled);
    r.method("ShowStandardVideoAd", &AddsMobileControl::ShowStandardVideoAd);
    r.method("ShowVideoAd", &AddsMobileControl::ShowVideoAd);
}

void AddsMobileControl::on_create()
{
    if (!instance)
        instance = this;
}

void AddsMobileControl::ShowStandardVideoAd() { ShowVideoAd("Interstitial_Android"); }

void AddsMobileControl::ShowVideoAd(std::string zone)
{
    if (!IsUnityAdsEnabled || IsAdMobAdsEnabled)
        return;
    auto* ads = engine::Engine::current().service<engine::AdService>();
    if (ads && ads->is_ready(zone))
        ads->show(zone);
}

void AddsMobileControl::request_standard_video()
{
    if (AddsMobileControl* controller = instance.get())
        controller->ShowStandardVideoAd();
}
