// `hunt serve` run as an operator runs it: the start-up errors it refuses with, and
// a service that answers the game's requests and stops on SIGTERM.
#include "tests/support/harness.h"
#include "tests/support/hunt_process.h"
#include "tests/support/web_server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// A scratch folder for one test.
struct Scratch {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("hunt-serve-test-" + std::to_string(::getpid()));
    Scratch()
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
};

using ServeProcess = test::HuntProcess;

TEST(Serve, RefusesToStartWithWhatIsWrong)
{
    Scratch scratch;
    test::WebServer taken;
    ASSERT_TRUE(taken.start());
    const std::string port = std::to_string(taken.port());
    const std::string data = scratch.path.string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"serve", "--listen", "8080"}, "--listen: '8080' is not an address to listen on (no port"},
        {{"serve", "--listen", "127.0.0.1:http"}, "the port must be a number from 0 to 65535"},
        {{"serve", "--data", data, "--listen", "127.0.0.1:" + port}, "cannot listen on 127.0.0.1:" + port + ": the port is in use"},
        {{"serve", "--config", data + "/missing.json"}, "the config file " + data + "/missing.json cannot be read"},
        {{"serve", "--config", scratch.write("bad.json", R"({"records":[{"Notice":1}]})")}, "records[0].Notice must be a string"},
        {{"serve", "--config", scratch.write("broken.json", "{")}, "is not JSON"},
        {{"serve", "--listen", "127.0.0.1:0", "--db", data + "/no/such/folder/records.db"}, "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ServeProcess hunt(c.args);
        EXPECT_EQ(hunt.exit_code(), 1) << hunt.output();
        EXPECT_EQ(hunt.output().rfind("hunt serve: ", 0), 0u) << hunt.output();
        EXPECT_NE(hunt.output().find(c.message), std::string::npos) << hunt.output();
    }
}

TEST(Serve, AnswersTheGameAndStopsOnSigterm)
{
    Scratch scratch;
    const std::string config = scratch.write("service.json", R"({"user":"ranger","records":[{"Notice":"From the file"}]})");
    ServeProcess hunt({"serve", "--listen", "127.0.0.1:0", "--config", config, "--data", scratch.path.string()},
                      {{"HUNT_SERVE_PASSWORD", "from-the-environment"}});
    ASSERT_TRUE(hunt.wait_for(")\n")) << hunt.output();
    std::smatch found;
    ASSERT_TRUE(std::regex_search(hunt.output(), found, std::regex(R"(game service listening at http://127\.0\.0\.1:(\d+)/ \(kill records: SQLite ([^)]+)\))")))
        << hunt.output();
    EXPECT_EQ(found[2].str(), (scratch.path / "kill_records.db").string());

    httplib::Client client("127.0.0.1", std::stoi(found[1].str()));
    client.set_read_timeout(5, 0);
    auto config_answer = client.Get("/Read_Config.php?uname=ranger&pword=from-the-environment");
    ASSERT_TRUE(config_answer);
    EXPECT_EQ(config_answer->status, 200);
    EXPECT_NE(config_answer->body.find("\"Notice\":\"From the file\""), std::string::npos) << config_answer->body;
    auto posted = client.Post("/api/create_kib_record.php", R"({"name":"d","level":"1","review":"r"})", "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 201);

    hunt.signal(SIGTERM);
    EXPECT_EQ(hunt.exit_code(), 0) << hunt.output();
    EXPECT_NE(hunt.output().find("GET /Read_Config.php?uname=ranger&pword=*** 200"), std::string::npos) << hunt.output();
    EXPECT_NE(hunt.output().find("game service stopping (SIGTERM)"), std::string::npos) << hunt.output();
    EXPECT_EQ(hunt.output().find("from-the-environment"), std::string::npos) << "the password reached the log";
}

} // namespace
