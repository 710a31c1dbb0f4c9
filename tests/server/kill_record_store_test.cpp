#include "server/kill_record_store.h"
#include "tests/server/service_fixture.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using server::KillRecordEntry;
using server::StoredKillRecord;

TEST(SqliteKillRecordStore, KeepsRecordsNewestFirstAcrossReopening)
{
    test::TempFolder folder;
    const auto file = folder.path() / "records.db";
    std::string error;
    {
        auto store = server::open_sqlite_kill_record_store(file, error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->describe(), "SQLite " + file.string());
        std::int64_t last = 0;
        for (const KillRecordEntry& e : {KillRecordEntry{"dev-1", "1", "first"}, KillRecordEntry{"dev-2", "", "second"},
                                         // Text that would change a statement built by pasting values.
                                         KillRecordEntry{"x'); DROP TABLE kill_records; --", "2", "O'Brien \"q\""}}) {
            std::int64_t id = 0;
            ASSERT_TRUE(store->add(e, id).ok);
            EXPECT_GT(id, last);
            last = id;
        }
    }
    auto store = server::open_sqlite_kill_record_store(file, error);
    ASSERT_TRUE(store) << error;
    std::vector<StoredKillRecord> rows;
    ASSERT_TRUE(store->newest(10, rows).ok);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].record.name, "x'); DROP TABLE kill_records; --");
    EXPECT_EQ(rows[0].record.review, "O'Brien \"q\"");
    EXPECT_EQ(rows[1].record.name, "dev-2");
    EXPECT_EQ(rows[1].record.level, "");
    EXPECT_EQ(rows[2].record.name, "dev-1");
    EXPECT_GT(rows[0].id, rows[1].id);
    for (const StoredKillRecord& r : rows)
        EXPECT_TRUE(std::regex_match(r.received_at, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << r.received_at;

    ASSERT_TRUE(store->newest(2, rows).ok);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].record.name, "dev-2") << "the limit keeps the newest";
}

TEST(SqliteKillRecordStore, OpenFailuresSayWhy)
{
    test::TempFolder folder;
    const auto not_a_database = folder.write("notes.db", std::string(4096, 'x'));
    struct Case {
        std::filesystem::path file;
        const char* error;
    } cases[] = {
        {folder.path() / "missing" / "records.db", "cannot be opened"},
        {folder.path(), "cannot be"}, // a folder
        {not_a_database, "cannot be used: file is not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_FALSE(server::open_sqlite_kill_record_store(c.file, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
    }
}

TEST(KillRecordStore, OpensByAddress)
{
    test::TempFolder folder;
    std::string error;
    // No address: kill_records.db in the data folder, created with the folder.
    auto store = server::open_kill_record_store("", folder.path() / "server", error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "server" / "kill_records.db"));
    // Anything else that is not a PostgreSQL address is a SQLite file.
    store = server::open_kill_record_store((folder.path() / "other.db").string(), folder.path() / "unused", error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->describe(), "SQLite " + (folder.path() / "other.db").string());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "unused"));
    // A PostgreSQL address never becomes a file, whether or not the build can reach
    // one, and the failure does not show the password.
    error.clear();
    EXPECT_FALSE(server::open_kill_record_store("postgresql://hunt:s3cret@127.0.0.1:1/hunt", folder.path(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists("postgresql:"));
}

} // namespace
