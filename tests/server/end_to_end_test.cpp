// The shipped game against the game's own service: a headless start caches the
// configuration it serves, and the kill record a mission's end menu uploads shows on
// the records page.
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/server/service_fixture.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

TEST(EndToEnd, AStartCachesTheServedConfigurationAndAMissionsRecordIsListed)
{
    server::ServiceSettings settings = server::ServiceSettings::defaults();
    settings.records[0].Notice = "Opening day: the deer are out";
    test::RunningService running(settings);
    const std::string base = running.base_url();
    auto game = test::Harness::boot({.content = "content",
                                     .values = {{"settings.config_base_url", base},
                                                {"settings.record_base_url", base},
                                                {"settings.update_page_url", base + "update.html"},
                                                {"device.id", "e2e-device"},
                                                {"device.name", "Lodge"},
                                                {"device.model", "Tab7"}}});
    game.load_scene("Start");
    ASSERT_TRUE(game.step_until([] { return engine::Prefs::get_string(PrefKeys::Notice) == "Opening day: the deer are out"; }))
        << "the served notice was not cached";
    EXPECT_EQ(engine::Prefs::get_string(PrefKeys::CurrentVersion), engine::Platform::version());
    EXPECT_EQ(engine::Prefs::get_string(PrefKeys::IsVideoAdsEnabled), "True");
    EXPECT_EQ(engine::Prefs::get_string(PrefKeys::IsDisplayAdsEnabled), "False");

    engine::Prefs::set_int(PrefKeys::TotalKilled, 5);
    Constants::currentlevel = 2;
    engine::instantiate("Menus/Gameover");
    auto client = running.client();
    std::string page;
    ASSERT_TRUE(game.step_until([&] {
        auto res = client.Get("/records.html");
        page = res ? res->body : "";
        return page.find("e2e-device") != std::string::npos;
    })) << page;
    EXPECT_NE(page.find("<td>e2e-device</td><td>2</td><td>LodgeTab7Total Killed :5</td>"), std::string::npos) << page;
    EXPECT_TRUE(game.step_until([&] { return game.logged("Status Code: 201"); }));
}

} // namespace
