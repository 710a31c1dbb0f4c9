/*
 * Posts kill records from a booted game to a local web server and checks the bytes that arrive and
 * the lines that are logged. RecordService starts the server, points the game's settings at it and
 * keeps the last request for inspection. Its upload() runs the level entry's routine and steps
 * frames until the log shows success or failure, since the log is where the outcome can be seen.
 */
#include "services/kill_record.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/prefs/pref_store.h"
#include "menus/level_info.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"
#include "tests/support/web_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// The game is declared last because its initialiser calls boot(), which needs the server, and the
// handler registered there uses the mutex and the strings.
struct RecordService {
    test::WebServer server;
    int status = 200;
    // Guards body and content_type, which a server thread writes and the test thread reads.
    std::mutex mutex;
    std::string body, content_type;
    test::Harness game;

    RecordService() : game(boot()) { }

    test::Harness boot()
    {
        // The lock covers only the copying of the request. The reply text follows the status, so a
        // 302 still says "record saved" and only its status can mark it as a failure.
        server.post("/api/create_kib_record.php", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                body = req.body;
                content_type = req.get_header_value("Content-Type");
            }
            res.status = status;
            res.set_content(status < 400 ? "record saved" : "broken", "text/plain");
        });
        // Started before the game boots, because the settings below need the address the server is
        // listening on.
        EXPECT_TRUE(server.start());
        return test::Harness::boot({.values = {{"settings.record_base_url", server.url("/")},
                                               {"device.id", "dev-42"},
                                               {"device.name", "Lodge"},
                                               {"device.model", "Tab7"}}});
    }

    // Starts the upload on a level-list entry (the end menu starts its own when it
    // shows) and steps until its outcome is logged.
    bool upload(const std::string& level)
    {
        levelInfo& entry = game.engine().create_object("Level").add_component<levelInfo>();
        entry.start_routine(entry.Upload(level));
        // Searches the whole log, so a line left by an earlier upload would end the wait at once:
        // use one service per upload. A false result means that no outcome was logged.
        if (!game.step_until([&] { return game.logged("Erro: ") || game.logged("All OK"); }))
            return false;
        // One more frame, so that lines following the outcome are in the log before the caller
        // checks it.
        game.step();
        return true;
    }
};

TEST(KillRecord, PostsTheRecordAsCompactJson)
{
    // The text is compared exactly, so key order and spacing count. The review joins device name,
    // model and kill total without separators: "Lodge", "Tab7" and 17 give "LodgeTab7Total Killed
    // :17".
    struct Case {
        const char* what;
        std::string level;
        int total_killed; // -1: no key stored
        std::string expected;
    } cases[] = {
        {"no kills stored", "3", -1, R"({"name":"dev-42","level":"3","review":"LodgeTab7Total Killed :0"})"},
        {"an empty level goes as it is", "", 17, R"({"name":"dev-42","level":"","review":"LodgeTab7Total Killed :17"})"},
        {"quotes are escaped", "4\"}", 2, R"({"name":"dev-42","level":"4\"}","review":"LodgeTab7Total Killed :2"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordService service;
        // A negative total leaves the key unset, which is a different case from a stored zero; the
        // record must then report 0.
        if (c.total_killed >= 0)
            engine::Prefs::set_int(PrefKeys::TotalKilled, c.total_killed);
        ASSERT_TRUE(service.upload(c.level));
        std::lock_guard lock(service.mutex);
        EXPECT_EQ(service.body, c.expected);
        EXPECT_EQ(service.content_type, "application/json");
        EXPECT_TRUE(service.game.logged(c.expected)); // the record is logged before sending
        EXPECT_TRUE(service.game.logged("All OK"));
        EXPECT_TRUE(service.game.logged("Status Code: 200"));
        EXPECT_TRUE(service.game.logged("record saved"));
    }
}

TEST(KillRecord, UploadsWhileTheEndMenuHasStoppedTime)
{
    RecordService service;
    // At scale zero game time stands still, so an upload that waited on it would never log an
    // outcome and upload() would return false.
    engine::Time::set_scale(0.0f);
    ASSERT_TRUE(service.upload("1"));
    EXPECT_TRUE(service.game.logged("All OK"));
}

TEST(KillRecord, FailuresAreOnlyLogged)
{
    {
        SCOPED_TRACE("error status");
        RecordService service;
        service.status = 500;
        ASSERT_TRUE(service.upload("2"));
        EXPECT_TRUE(service.game.logged("Erro: HTTP/1.1 500"));
        // The status code line belongs to success only; on failure the status appears inside the
        // error line instead.
        EXPECT_FALSE(service.game.logged("Status Code:"));
        EXPECT_FALSE(service.game.logged("All OK"));
        EXPECT_TRUE(service.game.log().contains(engine::LogLevel::Warning,
                                                "kill record: the upload failed (" + service.server.url("/api/create_kib_record.php") + ")"));
    }
    {
        SCOPED_TRACE("a redirect with nowhere to go is no answer");
        RecordService service;
        service.status = 302;
        ASSERT_TRUE(service.upload("2"));
        EXPECT_TRUE(service.game.logged("Erro: HTTP/1.1 302"));
        EXPECT_FALSE(service.game.logged("All OK"));
    }
    {
        SCOPED_TRACE("no server");
        RecordService service;
        // Stopped only after the game has taken the address into its settings, so the upload goes
        // to a port that no longer answers.
        service.server.stop();
        ASSERT_TRUE(service.upload("2"));
        EXPECT_TRUE(service.game.logged("Erro: "));
        EXPECT_FALSE(service.game.logged("Status Code:"));
        EXPECT_EQ(service.game.error_count(), 0u);
        // An optional service: the upload's own line and one warning, no more.
        EXPECT_EQ(service.game.log().count(engine::LogLevel::Warning), 1u);
        // Matched only up to the port, which is not a fixed number.
        EXPECT_TRUE(service.game.log().contains(engine::LogLevel::Warning, "kill record: the upload failed (http://127.0.0.1:"));
    }
}

} // namespace
