// `hunt serve --db postgresql://...` as an operator runs it, against a real
// PostgreSQL server: a record posted by the game is listed, and neither the log nor
// a refusal shows the database password.

#ifdef HUNT_HAVE_LIBPQ

#include "postgres_test_server.h"
#include "tests/support/hunt_process.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

using test::PostgresTestServer;

using Hunt = test::HuntProcess;

TEST(PostgresServe, KeepsTheGamesRecordsInPostgresWithoutShowingThePassword)
{
    std::string why;
    bool skip = false;
    auto db = PostgresTestServer::start(why, skip);
    if (!db && skip)
        GTEST_SKIP() << why;
    ASSERT_TRUE(db) << why;
    const std::string database = db->create_database();
    ASSERT_FALSE(database.empty());
    const std::string secret = "Tr0ub4dor";
    const std::string data = db->data_folder() + "/service";

    {
        Hunt refused({"serve", "--listen", "127.0.0.1:0", "--data", data, "--db",
                      db->address(database, PostgresTestServer::kPasswordUser, "Tr0ub4dor-wrong")});
        EXPECT_EQ(refused.exit_code(), 1) << refused.output();
        EXPECT_NE(refused.output().find("hunt serve: cannot connect to PostgreSQL 127.0.0.1:" +
                                        std::to_string(db->port()) + "/" + database +
                                        ": password authentication failed"),
                  std::string::npos)
            << refused.output();
        EXPECT_EQ(refused.output().find(secret), std::string::npos) << refused.output();
    }

    Hunt hunt({"serve", "--listen", "127.0.0.1:0", "--data", data, "--db",
               db->address(database, PostgresTestServer::kPasswordUser, PostgresTestServer::kPassword)});
    std::smatch found;
    ASSERT_TRUE(hunt.wait_for(std::regex(R"(game service listening at http://127\.0\.0\.1:(\d+)/ \(kill records: ([^)]*)\))"),
                              &found))
        << hunt.output();
    EXPECT_EQ(found[2].str(), "PostgreSQL 127.0.0.1:" + std::to_string(db->port()) + "/" + database);

    httplib::Client client("127.0.0.1", std::stoi(found[1].str()));
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(5, 0);
    auto posted = client.Post("/api/create_kib_record.php",
                              R"({"name":"pg-device","level":"4","review":"Lodge'; DROP TABLE kill_records; --Total Killed :9"})",
                              "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 201) << posted->body;
    auto listed = client.Get("/records.json");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->status, 200);
    EXPECT_NE(listed->body.find(R"("name":"pg-device","level":"4","review":"Lodge'; DROP TABLE kill_records; --Total Killed :9")"),
              std::string::npos)
        << listed->body;
    EXPECT_TRUE(std::regex_search(listed->body, std::regex(R"("received_at":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")")))
        << listed->body;

    hunt.signal(SIGTERM);
    EXPECT_EQ(hunt.exit_code(), 0) << hunt.output();
    EXPECT_EQ(hunt.output().find(secret), std::string::npos) << "the password reached the log:\n" << hunt.output();

    // The records are the database's, not the service's: none were written in its folder.
    EXPECT_FALSE(std::filesystem::exists(data + "/kill_records.db"));
}

} // namespace

#endif
