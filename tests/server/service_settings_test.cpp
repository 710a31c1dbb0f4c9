#include "server/service_settings.h"

#include "engine/json/json.h"
#include "engine/platform/platform.h"
#include "tests/server/service_fixture.h"

#include <gtest/gtest.h>

namespace {

using server::ServiceSettings;

TEST(ServiceSettings, DefaultsAreTheGamesOwn)
{
    const ServiceSettings s = ServiceSettings::defaults();
    const engine::BuildSettings game = engine::BuildSettings::defaults();
    EXPECT_EQ(s.user, game.config_user);
    EXPECT_EQ(s.password, game.config_password);
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].CurrentVersion, engine::Platform::version()) << "a fresh game must see no update";
    EXPECT_FALSE(s.records[0].Notice.empty());
    // The switches the start-up scene gives the advertising controller, which the
    // record's flags replace.
    EXPECT_TRUE(s.records[0].IsVideoAdsEnabled && s.records[0].VideoAdsTesting);
    EXPECT_FALSE(s.records[0].IsDisplayAdsEnabled || s.records[0].DisplayAdsTesting);
    EXPECT_EQ(s.released_version, engine::Platform::version());
}

TEST(ServiceSettings, ReadsTheOperatorsFileOverTheDefaults)
{
    test::TempFolder folder;
    ServiceSettings s = ServiceSettings::defaults();
    std::string error;
    ASSERT_TRUE(server::load_service_settings(folder.write("a.json", R"({"password":"pine",
        "records":[{"Notice":"first"},{"CurrentVersion":"0.3.0","Notice":"Season two","IsVideoAdsEnabled":true,"VideoAdsTesting":true}]})"),
                                              s, error))
        << error;
    EXPECT_EQ(s.user, engine::BuildSettings::defaults().config_user) << "left out: the default";
    EXPECT_EQ(s.password, "pine");
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[0].Notice, "first");
    EXPECT_EQ(s.records[0].CurrentVersion, "");
    EXPECT_TRUE(s.records[1].IsVideoAdsEnabled);
    EXPECT_TRUE(s.records[1].VideoAdsTesting);
    EXPECT_FALSE(s.records[1].IsDisplayAdsEnabled);
    EXPECT_EQ(s.released_version, "0.3.0") << "the last record's version";

    // The answer: the records in order, under the first field, every field typed.
    auto doc = engine::json::parse(server::config_answer(s));
    ASSERT_TRUE(doc);
    const engine::json::Value* list = engine::json::first_member(*doc.value);
    ASSERT_TRUE(list && list->is_array());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(engine::json::to_text((*list)[1]),
              R"({"CurrentVersion":"0.3.0","IsVideoAdsEnabled":true,"IsDisplayAdsEnabled":false,"Notice":"Season two",)"
              R"("DisplayAdsTesting":false,"VideoAdsTesting":true})");

    // A stated released version wins; a last record without a version keeps the game's.
    ASSERT_TRUE(server::load_service_settings(folder.write("b.json", R"({"released_version":"1.0-beta","records":[{}]})"), s, error));
    EXPECT_EQ(s.released_version, "1.0-beta");
    s = ServiceSettings::defaults();
    ASSERT_TRUE(server::load_service_settings(folder.write("c.json", R"({"records":[{"Notice":"n"}]})"), s, error));
    EXPECT_EQ(s.released_version, engine::Platform::version());
}

TEST(ServiceSettings, RefusesABadFileWholeAndKeepsTheSettings)
{
    test::TempFolder folder;
    struct Case {
        std::string text; // empty: no file
        const char* error;
    } cases[] = {
        {"", "cannot be read"},
        {"{\"records\":", "is not JSON"},
        {"[]", "must be a JSON object"},
        {R"({"pasword":"x"})", "unknown field 'pasword'"},
        {R"({"user":7})", "'user' must be a string"},
        {R"({"user":""})", "'user' must not be empty"},
        {R"({"records":[]})", "at least one record"},
        {R"({"records":{"a":{}}})", "at least one record"},
        {R"({"records":["x"]})", "records[0] must be an object"},
        {R"({"records":[{},{"Notice":3}]})", "records[1].Notice must be a string"},
        {R"({"records":[{"IsVideoAdsEnabled":"True"}]})", "records[0].IsVideoAdsEnabled must be true or false"},
        {R"({"records":[{"Notise":"x"}]})", "unknown field 'Notise'"},
        {R"({"released_version":"1<2"})", "cannot be shown on the update page"},
        {R"({"records":[{"CurrentVersion":"a&b"}]})", "cannot be shown on the update page"},
        {R"({"released_version":""})", "cannot be shown on the update page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto file = c.text.empty() ? folder.path() / "missing.json" : folder.write("bad.json", c.text);
        ServiceSettings s = ServiceSettings::defaults();
        std::string error;
        EXPECT_FALSE(server::load_service_settings(file, s, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_EQ(server::config_answer(s), server::config_answer(ServiceSettings::defaults())) << "nothing changed";
    }
}

} // namespace
