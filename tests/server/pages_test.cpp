#include "server/pages.h"

#include "server/service_settings.h"
#include "services/new_updates_popup_ui.h"

#include <gtest/gtest.h>

namespace {

TEST(Pages, TheGamesUpdateCheckReadsTheVersionBack)
{
    for (const std::string& version : std::vector<std::string>{"0.1.0", "2", "1.0.0-beta.3+build.7", std::string(server::max_version_bytes, '9')}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(server::usable_version(version));
        const auto read = UpgradeSystem::NewUpdatesPopupUI::released_version(server::update_page(version));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, version);
    }
    for (const std::string& version : std::vector<std::string>{"", "1<2", "1>2", "a&b", "\"q\"", "tab\there", std::string(server::max_version_bytes + 1, '9')})
        EXPECT_FALSE(server::usable_version(version)) << version;
}

TEST(Pages, RecordsAreEscapedNewestFirstAsGiven)
{
    const std::vector<server::StoredKillRecord> records{
        {2, "2026-01-02T03:04:05Z", {"<script>alert(1)</script>", "3", "Tom & Jerry's \"Tab\""}},
        {1, "2026-01-01T00:00:00Z", {"dev-1", "1", "plain"}},
    };
    const std::string page = server::records_page(records);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("Tom &amp; Jerry&#39;s &quot;Tab&quot;"), std::string::npos);
    EXPECT_NE(page.find("2026-01-02T03:04:05Z"), std::string::npos);
    EXPECT_LT(page.find("&lt;script"), page.find("dev-1"));
    EXPECT_NE(server::records_page({}).find("No kill records yet"), std::string::npos);

    EXPECT_EQ(server::records_json(records),
              R"({"records":[{"id":2,"received_at":"2026-01-02T03:04:05Z","name":"<script>alert(1)</script>","level":"3",)"
              R"("review":"Tom & Jerry's \"Tab\""},{"id":1,"received_at":"2026-01-01T00:00:00Z","name":"dev-1","level":"1",)"
              R"("review":"plain"}]})");
}

} // namespace
