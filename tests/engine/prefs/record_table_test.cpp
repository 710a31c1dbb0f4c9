// Record tables in the preference database: records kept across a restart, rows of
// the wrong type skipped with a warning, tables of another shape or a newer game
// left intact.
#include "engine/prefs/pref_store.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <unistd.h>

namespace {

using engine::PrefStore;
using engine::Record;
using engine::RecordColumn;
using Type = engine::RecordColumn::Type;

// Records are matched to columns by position, so this order is also the order of values in kill()
// and in the hand-written records below.
const std::vector<RecordColumn> kill_columns{{"animal", Type::Text}, {"distance", Type::Real}, {"time", Type::Integer}};

// Owns a fresh folder and removes it at the end. Each test declares it before its stores, so they
// are closed before the folder is deleted.
class TempFile {
public:
    TempFile()
    {
        static int counter = 0;
        m_dir = std::filesystem::temp_directory_path() / ("hunt-records-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~TempFile() { std::filesystem::remove_all(m_dir); }
    std::filesystem::path path() const { return m_dir / "prefs.db"; }

private:
    std::filesystem::path m_dir;
};

// Runs SQL on the file behind the game's back, as an editor or another version would.
void sql(const std::filesystem::path& file, const std::string& text)
{
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which lets a test lay down a table before any store
    // exists. A failed ASSERT leaves this helper, not the calling test.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must go back through its own free, which accepts the
    // null left by a successful call.
    sqlite3_free(error);
    sqlite3_close(db);
}

Record kill(const char* animal, double distance, int64_t time) { return {std::string(animal), distance, time}; }

TEST(RecordTable, RecordsSurviveARestartInOrder)
{
    auto game = test::Harness::boot(); // the log capture
    TempFile file;
    {
        PrefStore store(file.path());
        auto& kills = store.records("kills", 1, kill_columns);
        EXPECT_TRUE(kills.persistent());
        EXPECT_TRUE(kills.append(kill("STAG", 142.5, 100)));
        // The quote and the statement after it must be stored as plain text; pasted into SQL they
        // would end the string early.
        EXPECT_TRUE(kills.append(kill("it's; DROP TABLE kills; --", 3.0, 101)));
        EXPECT_TRUE(store.set_int("score", 9)); // the preferences beside it are untouched
    }
    PrefStore store(file.path());
    const std::vector<Record> read = store.records("kills", 1, kill_columns).read();
    // Fatal, since the lines below index both records.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], kill("STAG", 142.5, 100));
    EXPECT_EQ(read[1], kill("it's; DROP TABLE kills; --", 3.0, 101));
    EXPECT_EQ(store.get_int("score"), 9);
    // A table already open is found by its name: the empty column list in the second call still
    // yields the same object, so references handed out earlier stay the ones in use.
    EXPECT_EQ(&store.records("kills", 1, kill_columns), &store.records("kills", 1, {}));
}

TEST(RecordTable, RecordsThatDoNotFitAreRefused)
{
    auto game = test::Harness::boot();
    PrefStore store(":memory:");
    auto& kills = store.records("kills", 1, kill_columns);
    // Each record has one thing wrong. NaN has the right type, but SQLite turns it into NULL, so a
    // row holding it would not read back as a number.
    const Record wrong[] = {
        {std::string("STAG"), 1.0},                                    // a value short
        {std::string("STAG"), std::string("far"), int64_t{1}},         // text for a number
        {std::string("STAG"), std::numeric_limits<double>::quiet_NaN(), int64_t{1}},
        {std::string("STAG"), 1.0, 2.5},                               // a real for an integer
    };
    for (const Record& r : wrong)
        EXPECT_FALSE(kills.append(r));
    EXPECT_TRUE(game.logged_error("does not fit its columns"));
    // A refused record must leave no trace in this run's list either, not merely return false.
    EXPECT_TRUE(kills.read().empty());
}

TEST(RecordTable, RowsOfTheWrongTypeAreSkippedWithAWarning)
{
    auto game = test::Harness::boot();
    TempFile file;
    {
        PrefStore store(file.path());
        store.records("kills", 1, kill_columns).append(kill("BOAR", 50.0, 7));
    }
    // Written past the store's own checks. 'very far' stays text even in a numeric column, because
    // SQLite converts text only when it looks like a number.
    sql(file.path(), "INSERT INTO kills (animal, distance, time) VALUES ('LION', 'very far', 8);"
                     "INSERT INTO kills (animal, distance, time) VALUES (NULL, 3.0, 9);"
                     "INSERT INTO kills (animal, distance, time) VALUES ('DUCK', 12, 10);"); // an integer is a number
    PrefStore store(file.path());
    const std::vector<Record> read = store.records("kills", 1, kill_columns).read();
    // Four rows are in the table; LION and the one with the NULL animal drop out, and the good row
    // after them is still read.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], kill("BOAR", 50.0, 7));
    EXPECT_EQ(read[1], kill("DUCK", 12.0, 10));
    // The skipped rows are counted into one warning instead of being reported one by one.
    EXPECT_TRUE(game.log().contains(engine::LogLevel::Warning, "2 row(s) hold values of the wrong type"));
}

TEST(RecordTable, ATableOfAnotherShapeIsRenamedAsideNotDeleted)
{
    auto game = test::Harness::boot();
    TempFile file;
    // Made before the store first opens the file, so "kills" is already taken by a table with
    // other columns.
    sql(file.path(), "CREATE TABLE kills (id INTEGER PRIMARY KEY, beast TEXT); INSERT INTO kills (beast) VALUES ('old');");
    {
        PrefStore store(file.path());
        auto& kills = store.records("kills", 1, kill_columns);
        EXPECT_EQ(kills.moved_aside_to(), "kills_aside_1");
        // The old row does not leak into the new, empty table that takes over the name.
        EXPECT_TRUE(kills.read().empty());
        EXPECT_TRUE(kills.append(kill("STAG", 1.0, 1)));
    }
    EXPECT_TRUE(game.log().contains(engine::LogLevel::Warning, "renamed 'kills_aside_1'"));
    // Opened with plain SQLite, since the store would ask for its own columns and this table has
    // "beast".
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.path().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT beast FROM kills_aside_1", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    // Compared before the finalize below, which frees the text this pointer refers to.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "old");
    // Must come before the close: sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(q);
    sqlite3_close(db);
}

TEST(RecordTable, ANewerGamesTableIsReadButNotWritten)
{
    auto game = test::Harness::boot();
    TempFile file;
    {
        PrefStore store(file.path());
        store.records("kills", 1, kill_columns).append(kill("STAG", 10.0, 1));
    }
    // Raises the recorded version above the 1 the test asks for and leaves the columns alone, so
    // version, not shape, decides what happens.
    sql(file.path(), "UPDATE record_tables SET version = 2 WHERE name = 'kills'");
    {
        PrefStore store(file.path());
        auto& kills = store.records("kills", 1, kill_columns);
        EXPECT_FALSE(kills.persistent());
        // Succeeds although the table is not persistent: the record is kept for this run, giving
        // one row from the file plus one in memory.
        EXPECT_TRUE(kills.append(kill("BOAR", 20.0, 2)));
        EXPECT_EQ(kills.read().size(), 2u) << "this run still sees the record it made";
    }
    EXPECT_TRUE(game.log().contains(engine::LogLevel::Warning, "written by a newer version of the game (2"));
    PrefStore store(file.path());
    const std::vector<Record> read = store.records("kills", 1, kill_columns).read();
    // Back to one: BOAR ended with the store that held it, and the newer game's table kept just
    // its own row.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], kill("STAG", 10.0, 1));
}

} // namespace
