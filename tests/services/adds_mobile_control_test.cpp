// The advertising controller on the video-ad service: switches, the banner, the
// interstitial and rewarded requests, the reward and the coin displays.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/kit/ad_service.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "services/adds_mobile_control.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

// A screen showing the coin balance.
class CoinDisplayProbe final : public engine::Behaviour {
public:
    int reloads = 0;
    void ReloadCoins() { ++reloads; }
};
ENGINE_REGISTER(CoinDisplayProbe, "Test.CoinDisplayProbe") { r.method("ReloadCoins", &CoinDisplayProbe::ReloadCoins); }

// A coin display whose label is missing.
class BrokenCoinDisplayProbe final : public engine::Behaviour {
public:
    void ReloadCoins() { throw std::runtime_error("label missing"); }
};
ENGINE_REGISTER(BrokenCoinDisplayProbe, "Test.BrokenCoinDisplayProbe")
{
    r.method("ReloadCoins", &BrokenCoinDisplayProbe::ReloadCoins);
}

test::Harness boot_ads(std::map<std::string, std::string> extra = {})
{
    std::map<std::string, std::string> values = {
        {"ads.init_seconds", "1"}, {"ads.ready_seconds", "0.5"}, {"ads.video_seconds", "2"}};
    for (auto& [k, v] : extra)
        values[k] = v;
    auto game = test::Harness::boot({.content = "tests/fixtures/ads", .seed = 3, .values = values});
    game.load_scene("Start");
    game.step();
    return game;
}

AddsMobileControl& on_object(test::Harness& game, const std::string& path)
{
    return *game.find(path)->get_component<AddsMobileControl>();
}

engine::AdService& service() { return *engine::AdService::current(); }

// Initialises the fixture's controller (video network on) and waits until its
// adverts are ready.
AddsMobileControl& ready_controller(test::Harness& game)
{
    AddsMobileControl& ads = on_object(game, "Ads");
    ads.Initads();
    game.run_for(2.0);
    EXPECT_TRUE(service().is_ready(AddsMobileControl::rewarded_placement));
    EXPECT_TRUE(service().is_ready(AddsMobileControl::interstitial_placement));
    return ads;
}

} // namespace

TEST(AddsMobileControl, TheFirstControllerCreatedIsTheInstanceAndRequestsReachOnlyIt)
{
    auto game = boot_ads();
    AddsMobileControl& first = on_object(game, "Ads");
    EXPECT_EQ(AddsMobileControl::instance.get(), &first);
    engine::create_object("Late Ads").add_component<AddsMobileControl>();
    EXPECT_EQ(AddsMobileControl::instance.get(), &first);

    ready_controller(game);
    // The second controller has its video network off: only the first shows adverts.
    AddsMobileControl::request_standard_video();
    ASSERT_TRUE(service().playing());
    EXPECT_EQ(service().playing()->placement, AddsMobileControl::interstitial_placement);
}

TEST(AddsMobileControl, InitadsKeepsTheControllerAndShowsTheBannerAtTheTopOnceInitialised)
{
    auto game = boot_ads();
    AddsMobileControl& ads = on_object(game, "Ads");
    ads.Initads();
    EXPECT_EQ(service().game_id(), "4242424");
    EXPECT_TRUE(service().test_mode());

    int frames = 0;
    while (!service().is_initialized() && frames++ < 600) {
        EXPECT_FALSE(service().banner_visible());
        game.step();
    }
    ASSERT_TRUE(service().is_initialized());
    game.run_for(0.5);
    EXPECT_TRUE(service().banner_visible());
    EXPECT_EQ(service().banner_position(), engine::BannerPosition::TopCenter);

    game.load_scene("MainMenu");
    game.step();
    EXPECT_EQ(AddsMobileControl::instance.get(), &ads);
    EXPECT_EQ(game.find("Second Ads"), nullptr);
}

TEST(AddsMobileControl, AnEmptyGameIdIsTakenFromTheBuildSettings)
{
    auto game = boot_ads({{"settings.ad_game_id", "7777777"}});
    AddsMobileControl& ads = on_object(game, "Second Ads");
    ads.IsVideoAdsEnabled = true;
    ads.Initads();
    EXPECT_EQ(service().game_id(), "7777777");
    EXPECT_FALSE(service().test_mode());
}

TEST(AddsMobileControl, WithBothSwitchesOffNothingStartsAndRequestsOnlyLog)
{
    auto game = boot_ads();
    AddsMobileControl& off = on_object(game, "Second Ads");
    off.Initads();
    off.ShowStandardVideoAd();
    off.ShowRewardVideoAd();
    off.ShowVideoAd(AddsMobileControl::rewarded_placement);
    game.run_for(3.0);

    EXPECT_FALSE(service().is_initialized());
    EXPECT_FALSE(service().banner_visible());
    EXPECT_FALSE(service().playing());
    EXPECT_TRUE(game.logged("showing video ad"));
    EXPECT_FALSE(game.logged("video-ad network"));
    EXPECT_EQ(game.log().count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(game.error_count(), 0u);
    // Initads still keeps it across scene loads.
    game.load_scene("MainMenu");
    EXPECT_NE(game.find("Second Ads"), nullptr);
}

TEST(AddsMobileControl, TheDisplayNetworkSwitchSilencesEveryVideoAdvert)
{
    auto game = boot_ads();
    AddsMobileControl& ads = ready_controller(game);
    ads.IsDisplayAdsEnabled = true;
    ads.ShowStandardVideoAd();
    ads.ShowRewardVideoAd();
    ads.ShowVideoAd(AddsMobileControl::rewarded_placement);
    game.step();
    EXPECT_FALSE(service().playing());
    EXPECT_TRUE(game.logged("Checking Ads Avaliably"));
}

TEST(AddsMobileControl, DisplayNetworkTestingPutsTheTestIdsBack)
{
    auto game = boot_ads();
    AddsMobileControl& ads = on_object(game, "Second Ads");
    ads.displayBannerId = "mine/1";
    ads.displayInterstitialId = "mine/2";
    ads.displayRewardedId = "mine/3";
    ads.Initads();
    EXPECT_EQ(ads.displayBannerId, "mine/1");
    ads.DisplayAdsTesting = true;
    ads.Initads();
    EXPECT_EQ(ads.displayBannerId, AddsMobileControl::test_banner_id);
    EXPECT_EQ(ads.displayInterstitialId, AddsMobileControl::test_interstitial_id);
    EXPECT_EQ(ads.displayRewardedId, AddsMobileControl::test_rewarded_id);
}

TEST(AddsMobileControl, PlacementsThatAreNotReadyAreSkippedWithoutRetry)
{
    auto game = boot_ads();
    AddsMobileControl& ads = on_object(game, "Ads");
    ads.Initads();
    ads.ShowRewardVideoAd();
    EXPECT_TRUE(game.log().contains(engine::LogLevel::Warning, "Ad was not ready. Zone: Rewarded_Android"));
    ads.ShowStandardVideoAd();
    game.run_for(2.0); // both become ready: nothing was queued
    EXPECT_TRUE(service().is_ready(AddsMobileControl::interstitial_placement));
    EXPECT_FALSE(service().playing());
}

TEST(AddsMobileControl, NetworkEventsAreLogged)
{
    {
        auto game = boot_ads();
        AddsMobileControl& ads = ready_controller(game);
        ads.ShowRewardVideoAd();
        game.step();
        for (auto* line : {"Rewarded_Android Ready!", "Interstitial_Android Ready!", "Showing ad for zone: Rewarded_Android",
                           "Rewarded_Android Started!"})
            EXPECT_TRUE(game.logged(line)) << line;
    }
    {
        auto game = boot_ads({{"ads.init_error", "no network"}});
        on_object(game, "Ads").Initads();
        game.run_for(2.0);
        EXPECT_TRUE(game.logged("no network"));
        EXPECT_TRUE(game.logged(" erroe!"));
        EXPECT_FALSE(service().banner_visible());
        EXPECT_EQ(game.error_count(), 0u);
    }
}

struct RewardCase {
    const char* outcome;
    bool rewarded_placement;
    int paid;
};

class AddsMobileControlReward : public ::testing::TestWithParam<RewardCase> { };

TEST_P(AddsMobileControlReward, OnlyARewardedVideoWatchedToTheEndPays)
{
    const RewardCase c = GetParam();
    auto game = boot_ads({{"ads.outcome", c.outcome}});
    AddsMobileControl& ads = ready_controller(game);
    engine::Prefs::set_int(PrefKeys::score, 100);
    engine::Time::set_scale(0.0f); // a menu stopped the game
    if (c.rewarded_placement)
        ads.ShowRewardVideoAd();
    else
        ads.ShowStandardVideoAd();
    ASSERT_TRUE(service().playing());
    game.run_for(3.0);
    EXPECT_FALSE(service().playing());
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 100 + c.paid);
    EXPECT_EQ(engine::Time::scale(), c.paid ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AddsMobileControlReward,
                         ::testing::Values(RewardCase{"finished", true, 50}, RewardCase{"skipped", true, 0},
                                           RewardCase{"failed", true, 0}, RewardCase{"finished", false, 0}));

TEST(AddsMobileControl, ARewardIsStoredAndEveryLoadedCoinDisplayRefreshedEvenIfOneFails)
{
    auto game = boot_ads();
    AddsMobileControl& ads = ready_controller(game);
    auto& broken = engine::create_object("Broken Shop").add_component<BrokenCoinDisplayProbe>();
    auto& menu = engine::create_object("Menu").add_component<CoinDisplayProbe>();
    auto& hidden_object = engine::create_object("Hidden Menu");
    auto& hidden = hidden_object.add_component<CoinDisplayProbe>();
    hidden_object.set_active(false);
    (void)broken;

    ads.ShowRewardVideoAd();
    game.run_for(3.0);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 50);
    EXPECT_EQ(menu.reloads, 1);
    EXPECT_EQ(hidden.reloads, 0);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(AddsMobileControl, TheBalanceStopsAtTheLargestStorableAmount)
{
    auto game = boot_ads();
    AddsMobileControl& ads = ready_controller(game);
    engine::Prefs::set_int(PrefKeys::score, 2147483647 - 10);
    ads.ShowRewardVideoAd();
    game.run_for(3.0);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 2147483647);
}
