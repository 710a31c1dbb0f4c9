// The service's routes over HTTP: the login, the pages, the kill-record endpoint's
// answers to good, bad and oversize bodies, the records listings, store failures
// and an address that is taken.
#include "server/game_service.h"

#include "engine/core/log.h"
#include "server/kill_record_body.h"
#include "services/new_updates_popup_ui.h"
#include "tests/server/service_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the log lines written while it lives.
struct LogCapture {
    std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
    LogCapture() { engine::Log::add_sink(sink); }
    ~LogCapture() { engine::Log::remove_sink(sink); }
    bool contains(std::string_view text) const { return sink->contains(text); }
};

server::ServiceSettings settings_with_login(const std::string& user, const std::string& password)
{
    server::ServiceSettings s = server::ServiceSettings::defaults();
    s.user = user;
    s.password = password;
    s.records[0].Notice = "Deer season";
    s.released_version = "0.9.1";
    return s;
}

TEST(GameService, TheConfigurationAnswerNeedsTheLogin)
{
    LogCapture log;
    test::RunningService running(settings_with_login("ranger", "pa ss&word"));
    auto client = running.client();
    struct Case {
        const char* query;
        int status;
        const char* body;
    } cases[] = {
        {"?uname=ranger&pword=pa%20ss%26word", 200, "\"Notice\":\"Deer season\""},
        {"?uname=ranger&pword=pa%20ss%26wordX", 403, "login refused"},
        {"?uname=ranger&pword=pa%20ss", 403, "login refused"},
        {"?uname=Ranger&pword=pa%20ss%26word", 403, "login refused"},
        {"?uname=ranger&pword=", 403, "login refused"},
        {"?uname=ranger", 401, "login required"},
        {"", 401, "login required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto res = client.Get(std::string("/Read_Config.php") + c.query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_NE(res->body.find(c.body), std::string::npos) << res->body;
    }
    EXPECT_TRUE(log.contains("configuration request from 127.0.0.1 refused: wrong login for user 'Ranger'"));
    EXPECT_TRUE(log.contains("GET /Read_Config.php?uname=ranger&pword=*** 403"));
    for (const auto& entry : log.sink->entries())
        EXPECT_EQ(entry.line.find("ss%26word"), std::string::npos) << "the password reached the log: " << entry.line;
}

TEST(GameService, ServesThePagesAndNothingElse)
{
    test::RunningService running(settings_with_login("hunter", "hunter"));
    auto client = running.client();
    auto update = client.Get("/update.html");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->status, 200);
    EXPECT_EQ(UpgradeSystem::NewUpdatesPopupUI::released_version(update->body).value_or("(none)"), "0.9.1");
    for (const char* page : {"/store.html", "/privacy.html", "/privacy-vehicle.html", "/records.html"}) {
        auto res = client.Get(page);
        ASSERT_TRUE(res) << page;
        EXPECT_EQ(res->status, 200) << page;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << page;
    }
    for (const char* path : {"/", "/admin", "/records.html/../kill_records.db", "/Read_Config.php.bak"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    auto wrong_method = client.Post("/records.html", "{}", "application/json");
    ASSERT_TRUE(wrong_method);
    EXPECT_EQ(wrong_method->status, 404);
}

TEST(GameService, StoresKillRecordsAndListsThemNewestFirst)
{
    test::RunningService running;
    auto client = running.client();
    for (const char* body : {R"({"name":"dev-1","level":"1","review":"LodgeTab7Total Killed :3"})",
                             R"({"name":"<b>dev-2</b>","level":"2","review":"Tom & Jerry"})"}) {
        auto res = client.Post("/api/create_kib_record.php", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 201) << res->body;
        EXPECT_NE(res->body.find("\"id\":"), std::string::npos);
    }
    auto html = client.Get("/records.html");
    ASSERT_TRUE(html);
    EXPECT_NE(html->body.find("&lt;b&gt;dev-2&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(html->body.find("<b>dev-2"), std::string::npos);
    EXPECT_LT(html->body.find("dev-2"), html->body.find("dev-1"));
    auto json = client.Get("/records.json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->get_header_value("Content-Type"), "application/json");
    EXPECT_LT(json->body.find("<b>dev-2</b>"), json->body.find("dev-1"));
    EXPECT_NE(json->body.find(R"("review":"LodgeTab7Total Killed :3")"), std::string::npos);
}

TEST(GameService, RefusesBadAndOversizeRecordsAndStoresNothing)
{
    test::RunningService running;
    auto client = running.client();
    const std::string padded = R"({"name":"a","level":"1","review":"r","pad":")" +
                               std::string(server::GameService::max_body_bytes, 'x') + "\"}";
    struct Case {
        std::string body;
        int status;
        const char* answer;
    } cases[] = {
        {"not json", 400, "bad kill record: the body is not JSON"},
        {R"({"name":"a","level":1,"review":"r"})", 400, "'level' must be a string"},
        {"", 400, "bad kill record"},
        {padded, 413, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        auto res = client.Post("/api/create_kib_record.php", c.body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_NE(res->body.find(c.answer), std::string::npos) << res->body;
    }
    auto json = client.Get("/records.json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->body, R"({"records":[]})");
}

// A store whose every call fails, as a lost database would.
class BrokenStore final : public server::KillRecordStore {
public:
    std::string describe() const override { return "broken"; }
    server::StoreStatus add(const server::KillRecordEntry&, std::int64_t&) override { return {false, "the disk is full"}; }
    server::StoreStatus newest(std::size_t, std::vector<server::StoredKillRecord>&) override { return {false, "the disk is gone"}; }
};

TEST(GameService, AStoreFailureIsAnsweredAsUnavailableAndLogged)
{
    LogCapture log;
    test::RunningService running(server::ServiceSettings::defaults(), std::make_unique<BrokenStore>());
    auto client = running.client();
    auto post = client.Post("/api/create_kib_record.php", R"({"name":"a","level":"1","review":"r"})", "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 503);
    auto list = client.Get("/records.json");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 503);
    EXPECT_TRUE(log.sink->contains(engine::LogLevel::Error, "a kill record was not stored: the disk is full"));
    EXPECT_TRUE(log.sink->contains(engine::LogLevel::Error, "the records could not be read: the disk is gone"));
}

TEST(GameService, ATakenAddressIsRefusedWithTheReason)
{
    test::RunningService first;
    std::string error;
    auto store = server::open_kill_record_store({}, first.folder.path() / "second", error);
    ASSERT_TRUE(store) << error;
    server::GameService second(server::ServiceSettings::defaults(), std::move(store));
    EXPECT_FALSE(second.bind({"127.0.0.1", first.service->address().port}, error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first.service->address().port) + ": the port is in use");
}

} // namespace
