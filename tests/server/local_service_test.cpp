#include "server/local_service.h"

#include "tests/support/web_server.h"

#include <gtest/gtest.h>

namespace {

using server::LocalServiceChoice;

TEST(LocalService, StartsOnlyForTheDefaultAddressesWithNothingAnswering)
{
    const engine::BuildSettings defaults = engine::BuildSettings::defaults();
    ASSERT_TRUE(server::names_default_local_service(defaults)) << "the build's defaults name the local service";
    engine::BuildSettings elsewhere = defaults;
    elsewhere.config_base_url = "https://config.example/";
    engine::BuildSettings other_port = defaults;
    other_port.privacy_url = "http://127.0.0.1:8081/privacy.html";
    engine::BuildSettings own_login = defaults; // the login is not an address
    own_login.config_password = "other";
    struct Case {
        const char* what;
        const engine::BuildSettings& settings;
        bool answering;
        LocalServiceChoice expected;
    } cases[] = {
        {"defaults, nothing there", defaults, false, LocalServiceChoice::StartBuiltIn},
        {"defaults, something answers", defaults, true, LocalServiceChoice::UseSettings},
        {"another service", elsewhere, false, LocalServiceChoice::UseSettings},
        {"one page elsewhere", other_port, false, LocalServiceChoice::UseSettings},
        {"another login", own_login, false, LocalServiceChoice::StartBuiltIn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::choose_local_service(c.settings, c.answering), c.expected) << c.what;
}

TEST(LocalService, MovesEveryAddressKeepingItsPath)
{
    const auto values = server::settings_moved_to(engine::BuildSettings::defaults(), "http://127.0.0.1:40123/");
    const std::map<std::string, std::string> expected{
        {"settings.config_base_url", "http://127.0.0.1:40123/"},
        {"settings.record_base_url", "http://127.0.0.1:40123/"},
        {"settings.update_page_url", "http://127.0.0.1:40123/update.html"},
        {"settings.store_page_url", "http://127.0.0.1:40123/store.html"},
        {"settings.privacy_url", "http://127.0.0.1:40123/privacy.html"},
        {"settings.privacy_vehicle_url", "http://127.0.0.1:40123/privacy-vehicle.html"},
    };
    EXPECT_EQ(values, expected);
}

TEST(LocalService, AnsweringMeansAcceptingAConnection)
{
    test::WebServer server;
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server::loopback_answers(server.port()));
    EXPECT_FALSE(server::loopback_answers(test::unused_port()));
}

} // namespace
