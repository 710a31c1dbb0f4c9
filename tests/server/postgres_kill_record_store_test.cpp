// The kill-record store's PostgreSQL back end against a real server, started for
// each test program from the installed package (skipped where it is not).

#include "server/kill_record_store.h"

#include <gtest/gtest.h>

#ifdef HUNT_HAVE_LIBPQ

#include "postgres_test_server.h"

#include <chrono>
#include <ctime>
#include <regex>
#include <thread>

namespace {

using server::KillRecordEntry;
using server::StoredKillRecord;
using test::PostgresTestServer;

class PostgresStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        bool skip = false;
        m_server = PostgresTestServer::start(why, skip);
        if (!m_server && skip)
            GTEST_SKIP() << why;
        ASSERT_TRUE(m_server) << why;
        m_database = m_server->create_database();
        ASSERT_FALSE(m_database.empty());
    }

    std::unique_ptr<server::KillRecordStore> open(std::string& error)
    {
        return server::open_postgres_kill_record_store(m_server->address(m_database), error);
    }

    std::unique_ptr<PostgresTestServer> m_server;
    std::string m_database;
};

std::time_t parse_utc(const std::string& text)
{
    std::tm tm{};
    if (!strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm))
        return -1;
    return timegm(&tm);
}

TEST_F(PostgresStoreTest, StoresTextsVerbatimAndReadsThemNewestFirst)
{
    std::string error;
    auto store = open(error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->describe(), "PostgreSQL 127.0.0.1:" + std::to_string(m_server->port()) + "/" + m_database);

    // Texts shaped to break out of a quoted SQL string, and ones a byte-for-byte
    // copy must keep: unicode, an empty level, backslashes, newlines.
    const std::vector<KillRecordEntry> records = {
        {"device-1", "3", "Pixel Total Killed :12"},
        {"x'); DROP TABLE kill_records; --", "1; DELETE FROM kill_records", "\\'\"$1 $$ E'\\x00'"},
        {"Jäger 猎人 🦌", "", "line one\nline two\ttab"},
    };
    std::vector<std::int64_t> ids;
    std::time_t before = std::time(nullptr);
    for (const KillRecordEntry& r : records) {
        std::int64_t id = 0;
        server::StoreStatus s = store->add(r, id);
        ASSERT_TRUE(s.ok) << s.error;
        ids.push_back(id);
    }
    std::time_t after = std::time(nullptr);
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);

    std::vector<StoredKillRecord> newest;
    server::StoreStatus s = store->newest(10, newest);
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(newest.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const StoredKillRecord& got = newest[records.size() - 1 - i];
        EXPECT_EQ(got.id, ids[i]);
        EXPECT_EQ(got.record.name, records[i].name);
        EXPECT_EQ(got.record.level, records[i].level);
        EXPECT_EQ(got.record.review, records[i].review);
        // The server keeps a time zone 5:45 east of UTC: the time must still be UTC.
        EXPECT_TRUE(std::regex_match(got.received_at, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
            << got.received_at;
        std::time_t at = parse_utc(got.received_at);
        EXPECT_GE(at, before - 1) << got.received_at;
        EXPECT_LE(at, after + 1) << got.received_at;
    }

    ASSERT_TRUE(store->newest(2, newest).ok);
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[0].id, ids[2]);
    EXPECT_EQ(newest[1].id, ids[1]);
    ASSERT_TRUE(store->newest(0, newest).ok);
    EXPECT_TRUE(newest.empty());

    // Texts PostgreSQL cannot hold: refused with the reason, and nothing stored.
    // A NUL would otherwise be cut off on the way without a word.
    const std::vector<std::pair<KillRecordEntry, std::string>> refused = {
        {{"a", std::string("1\0two", 5), "c"}, "NUL"},
        {{"a", "1", "\xff\xfe not UTF-8"}, "UTF8"},
    };
    for (const auto& [record, says] : refused) {
        std::int64_t id = 0;
        s = store->add(record, id);
        EXPECT_FALSE(s.ok);
        EXPECT_NE(s.error.find(says), std::string::npos) << s.error;
    }
    ASSERT_TRUE(store->newest(10, newest).ok);
    EXPECT_EQ(newest.size(), records.size());
}

TEST_F(PostgresStoreTest, ASecondOpenKeepsTheRecords)
{
    std::string error;
    std::int64_t first = 0;
    {
        auto store = open(error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->add({"kept", "2", "review"}, first).ok);
    }
    auto store = open(error);
    ASSERT_TRUE(store) << error;
    std::int64_t second = 0;
    ASSERT_TRUE(store->add({"later", "3", "review"}, second).ok);
    EXPECT_GT(second, first);
    std::vector<StoredKillRecord> newest;
    ASSERT_TRUE(store->newest(10, newest).ok);
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[1].record.name, "kept");
    EXPECT_EQ(newest[0].record.name, "later");
}

TEST_F(PostgresStoreTest, AddressesThatCannotBeOpenedSayWhyWithoutThePassword)
{
    const std::string password(PostgresTestServer::kPassword);
    const std::string secret = "Tr0ub4dor"; // the part of it that no message may hold
    const std::string port = std::to_string(m_server->port());
    const std::string good = m_server->address(m_database, PostgresTestServer::kPasswordUser, password);
    const std::string wrong = m_server->address(m_database, PostgresTestServer::kPasswordUser, "Tr0ub4dor-wrong");
    const int closed = test::free_loopback_port(); // nothing listens there
    struct Case {
        std::string address;
        std::string says;
    };
    const std::vector<Case> cases = {
        {wrong, "password authentication failed"},
        {"postgresql://" + std::string(PostgresTestServer::kPasswordUser) +
             "@127.0.0.1:" + port + "/" + m_database + "?password=Tr0ub4dor-wrong",
         "password authentication failed"},
        {"postgresql://hunt_pw:Tr0ub4dor@127.0.0.1:" + std::to_string(closed) + "/" + m_database, "cannot connect"},
        {"postgres://hunt_pw:Tr0ub4dor%zz@127.0.0.1:" + port + "/" + m_database, "cannot be read"},
        // libpq quotes the malformed part, spacing and all.
        {"postgres://hunt_pw:Tr0ub4dor  \t x%zz@127.0.0.1:" + port + "/" + m_database, "cannot be read"},
        {"postgresql://hunt_pw:Tr0ub4dor@127.0.0.1:" + port + "/" + m_database + "?no_such_option=Tr0ub4dor",
         "cannot be read"},
        {"postgresql://hunt_admin:Tr0ub4dor@127.0.0.1:" + port + "/no_such_database", "does not exist"},
        {"mysql://hunt_pw:Tr0ub4dor@127.0.0.1/" + m_database, "starts with postgresql://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::string error;
        auto store = server::open_postgres_kill_record_store(c.address, error);
        EXPECT_FALSE(store);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find(secret), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }

    // The right password opens it, and the description does not show it.
    std::string error;
    auto store = server::open_postgres_kill_record_store(good, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->describe().find(secret), std::string::npos) << store->describe();
    std::int64_t id = 0;
    EXPECT_TRUE(store->add({"n", "1", "r"}, id).ok);
}

TEST_F(PostgresStoreTest, ServicesStartingAtOnceOnAnEmptyDatabaseAllOpenIt)
{
    // Several services behind one balancer start together: each makes the table
    // if it is missing, and none may fail because another is making it too.
    constexpr int kServices = 8;
    std::vector<std::string> errors(kServices);
    std::vector<int> opened(kServices, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kServices; ++i) {
        threads.emplace_back([&, i] {
            std::string error;
            opened[i] = server::open_postgres_kill_record_store(m_server->address(m_database), error) != nullptr;
            errors[i] = error;
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kServices; ++i)
        EXPECT_TRUE(opened[i]) << errors[i];
}

TEST_F(PostgresStoreTest, ALostConnectionFailsOneCallAndTheNextReconnects)
{
    std::string error;
    auto store = open(error);
    ASSERT_TRUE(store) << error;
    std::int64_t id = 0;
    ASSERT_TRUE(store->add({"before", "1", "r"}, id).ok);

    // What a restart of the server or a dropped network does to the session.
    ASSERT_EQ(m_server->run_sql("postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                                m_database + "'"),
              "");
    server::StoreStatus s = store->add({"lost", "2", "r"}, id);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.error.find("lost"), std::string::npos) << s.error;

    s = store->add({"after", "3", "r"}, id);
    ASSERT_TRUE(s.ok) << s.error;
    std::vector<StoredKillRecord> newest;
    ASSERT_TRUE(store->newest(10, newest).ok);
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[0].record.name, "after");
    EXPECT_EQ(newest[1].record.name, "before");
}

} // namespace

#else

TEST(PostgresStore, WithoutLibpqSaysHowToGetIt)
{
    std::string error;
    EXPECT_FALSE(server::open_postgres_kill_record_store("postgresql://localhost/records", error));
    EXPECT_EQ(error, "PostgreSQL support is not built in (install libpq-dev)");
}

#endif
