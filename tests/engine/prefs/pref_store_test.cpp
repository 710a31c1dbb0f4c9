// The preference store: typed values, persistence, damaged files, and writes that
// survive the process being killed.
#include "engine/prefs/pref_store.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::PrefStore;

// Gives a test its own folder and deletes it with everything in it on destruction, including side
// files SQLite may leave beside the database. Declare it before any PrefStore that uses it: locals
// are destroyed in reverse order, so the store closes its file before the folder goes.
class TempDir {
public:
    TempDir()
    {
        // The process id keeps test processes running at the same time apart, and the counter
        // keeps folders within one process apart, as in the kill test, which makes one per run.
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("hunt-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a crashed earlier run may have left a folder of this name;
        // its prefs.db would be opened as if this test had written it.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }
    // Just the path: nothing is created here, so the first PrefStore opened on it starts without a
    // file.
    std::filesystem::path file() const { return m_path / "prefs.db"; }

private:
    std::filesystem::path m_path;
};

TEST(PrefStore, TypedValuesAndAbsentDefaults)
{
    PrefStore store(":memory:");
    EXPECT_EQ(store.get_int("score"), 0);
    EXPECT_EQ(store.get_float("sensitivity"), 0.0f);
    EXPECT_EQ(store.get_string("Notice"), "");
    // Checked after the three reads, so it also shows that reading an absent key does not create
    // it.
    EXPECT_FALSE(store.has_key("score"));

    EXPECT_TRUE(store.set_int("score", 500));
    EXPECT_TRUE(store.set_int("Score", -7));
    EXPECT_TRUE(store.set_float("sensitivity", 5.0f));
    EXPECT_TRUE(store.set_string("Notice", "Hello \"hunter\"\n"));
    EXPECT_EQ(store.get_int("score"), 500);
    EXPECT_EQ(store.get_int("Score"), -7) << "keys are case-sensitive";
    EXPECT_EQ(store.get_float("sensitivity"), 5.0f);
    EXPECT_EQ(store.get_string("Notice"), "Hello \"hunter\"\n");

    // A key read as another type reads as absent, but it exists.
    EXPECT_EQ(store.get_string("score"), "");
    // No conversion between number types: the stored 500 does not come back as 500.0f.
    EXPECT_EQ(store.get_float("score"), 0.0f);
    EXPECT_EQ(store.get_int("Notice"), 0);
    EXPECT_TRUE(store.has_key("Notice"));

    // Writing another type replaces the value and its type.
    store.set_string("score", "12");
    // The text "12" is not parsed as a number, and the old 500 must not show through either.
    EXPECT_EQ(store.get_int("score"), 0);
    EXPECT_EQ(store.get_string("score"), "12");
}

TEST(PrefStore, ValuesSurviveReopeningWithTheirTypes)
{
    TempDir dir;
    // The explicit length 27 keeps the whole key; without it the string would end at the embedded
    // zero byte, after "k". The quote and the SQL text would break a statement built by pasting
    // the key in.
    const std::string odd_key = std::string("k\0ey'); DROP TABLE prefs;--", 27);
    {
        PrefStore store(dir.file());
        EXPECT_TRUE(store.persistent());
        store.set_int("max", std::numeric_limits<int32_t>::max());
        store.set_int("min", std::numeric_limits<int32_t>::min());
        // One third has no exact binary form, so the exact comparison after reopening fails if the
        // value is rounded on its way to or from the file.
        store.set_float("third", 1.0f / 3.0f);
        store.set_float("whole", 5.0f);
        store.set_string("empty", "");
        // Five bytes: 0xff, which is not valid UTF-8, a zero byte, z, and the two bytes of é. A
        // store that stops at the zero or re-encodes text would change them.
        store.set_string("bytes", std::string("\xff\x00zé", 5));
        store.set_string(odd_key, "safe");
        store.set_int("overwritten", 1);
        store.set_int("overwritten", 2);
    }
    PrefStore store(dir.file());
    // Nine writes but eight keys, because "overwritten" is set twice and must keep one entry.
    EXPECT_EQ(store.size(), 8u);
    EXPECT_EQ(store.get_int("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.get_int("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.get_float("third"), 1.0f / 3.0f);
    EXPECT_EQ(store.get_float("whole"), 5.0f);
    EXPECT_EQ(store.get_int("whole"), 0) << "a float stays a float, even when whole";
    // get_string would return "" for a missing key as well, so has_key is what tells a stored
    // empty string from none.
    EXPECT_TRUE(store.has_key("empty"));
    EXPECT_EQ(store.get_string("bytes"), std::string("\xff\x00zé", 5));
    EXPECT_EQ(store.get_string(odd_key), "safe");
    EXPECT_EQ(store.get_int("overwritten"), 2);
}

TEST(PrefStore, NanIsRefusedAndTheOldValueKept)
{
    TempDir dir;
    auto game = test::Harness::boot();
    {
        PrefStore store(dir.file());
        store.set_float("sensitivity", 5.0f);
        EXPECT_FALSE(store.set_float("sensitivity", std::nanf("")));
        EXPECT_EQ(store.get_float("sensitivity"), 5.0f);
    }
    EXPECT_TRUE(game.logged_error("NaN"));
    // Read again from the file, since the refused write must not have reached the disk either.
    EXPECT_EQ(PrefStore(dir.file()).get_float("sensitivity"), 5.0f);
}

TEST(PrefStore, GarbageFileIsMovedAsideAndAFreshStoreUsed)
{
    TempDir dir;
    const std::string garbage = "this is not a database, just some bytes the game must survive\n";
    {
        std::ofstream out(dir.file(), std::ios::binary);
        // Repeated 200 times so the file is longer than a database header and its contents, not
        // its shortness, make it unreadable.
        for (int i = 0; i < 200; ++i)
            out << garbage;
    }
    auto game = test::Harness::boot();
    {
        PrefStore store(dir.file());
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.size(), 0u);
        // Fatal, because the checks below open and compare this path.
        ASSERT_FALSE(store.moved_aside_to().empty());
        EXPECT_NE(store.moved_aside_to().filename().string().find("prefs.db.corrupt-"), std::string::npos);
        EXPECT_TRUE(game.logged_error(dir.file().string()));
        EXPECT_TRUE(game.logged_error(store.moved_aside_to().string()));

        // The old file is kept byte for byte.
        std::ifstream kept(store.moved_aside_to(), std::ios::binary);
        // Sized for one copy of the line, so the comparison covers the first of the 200 copies.
        std::string first(garbage.size(), '\0');
        kept.read(first.data(), static_cast<std::streamsize>(first.size()));
        EXPECT_EQ(first, garbage);

        store.set_int("score", 3);
    }
    PrefStore reopened(dir.file());
    // The replacement file must be a sound database: a second open finds nothing to move and reads
    // the value written after the recovery.
    EXPECT_TRUE(reopened.moved_aside_to().empty());
    EXPECT_EQ(reopened.get_int("score"), 3);
}

TEST(PrefStore, DamagedPagesInARealDatabaseAreHandledLikeGarbage)
{
    TempDir dir;
    {
        PrefStore store(dir.file());
        for (int i = 0; i < 2000; ++i)
            store.set_string("key" + std::to_string(i), std::string(100, 'v'));
    }
    // Checkpointed at close; overwrite the pages after the header.
    auto size = std::filesystem::file_size(dir.file());
    // 2000 values of 100 bytes make at least 200,000 bytes; this guards against the data still
    // sitting in a side file, which would leave little here to damage.
    ASSERT_GT(size, 8192u);
    {
        std::fstream f(dir.file(), std::ios::binary | std::ios::in | std::ios::out);
        // An SQLite file begins with a 100-byte header. Leaving it whole makes the file still pass
        // as a database, so the damage shows up when pages are read, a different path from the
        // garbage test. The junk fills exactly the rest, so the file size stays the same.
        f.seekp(100);
        std::string junk(size - 100, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    auto game = test::Harness::boot();
    game.expect_error("could not be read (database disk image is malformed)");
    PrefStore store(dir.file());
    EXPECT_FALSE(store.moved_aside_to().empty());
    // One damaged file gives one error, not one for each failed read.
    EXPECT_EQ(game.error_count(), 1u);
    EXPECT_TRUE(store.set_int("score", 1));
}

TEST(PrefStore, UnusableFolderFallsBackToMemory)
{
    TempDir dir;
    // A file where the store's folder should be: nothing can be created there.
    std::ofstream(dir.path() / "blocker") << "x";
    auto game = test::Harness::boot();
    PrefStore store(dir.path() / "blocker" / "prefs.db");
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(game.logged_error("in memory only"));
    EXPECT_TRUE(store.set_int("score", 9));
    EXPECT_EQ(store.get_int("score"), 9);
}

TEST(PrefStore, LockedFileIsLeftAloneAndTheRunUsesMemory)
{
    TempDir dir;
    {
        PrefStore store(dir.file());
        store.set_int("score", 42);
    }
    // Another program holds the database locked for the whole test.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file().c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. In WAL mode readers
    // could still get in beside it, and the exclusive locking mode shuts them out too.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

    auto game = test::Harness::boot();
    {
        PrefStore store(dir.file());
        EXPECT_FALSE(store.persistent());
        // A locked file is not a damaged one: moving it would take the database away from the
        // program using it.
        EXPECT_TRUE(store.moved_aside_to().empty());
        EXPECT_TRUE(game.logged_error("left as it is"));
        store.set_int("score", 1);
    }
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    // In exclusive locking mode the COMMIT does not release the file lock; closing the connection
    // does, and the reopening below needs that.
    sqlite3_close(other);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no file was moved or added";
    // Still 42: the 1 was set in the store that lived in memory and went with it.
    EXPECT_EQ(PrefStore(dir.file()).get_int("score"), 42);
}

TEST(PrefStore, FacadeReachesTheEnginesStoreInItsDataFolder)
{
    auto game = test::Harness::boot();
    ASSERT_NE(engine::Prefs::store(), nullptr);
    EXPECT_EQ(engine::Prefs::store()->path(), game.data_dir() / "prefs.db");
    engine::Prefs::set_int("TotalKilled", 4);
    engine::Prefs::set_string("CurrentVersion", "1.2");
    EXPECT_EQ(engine::Prefs::get_int("TotalKilled"), 4);
    EXPECT_TRUE(engine::Prefs::has_key("CurrentVersion"));
    // A second store opens the file while the engine's own is still open, so the value must have
    // reached the database without waiting for shutdown.
    EXPECT_EQ(PrefStore(game.data_dir() / "prefs.db").get_string("CurrentVersion"), "1.2");

    test::Options bare;
    bare.services = false;
    auto none = test::Harness::boot(bare);
    // The earlier harness is still alive with 4 stored, yet the facade now answers for the newer
    // one, which has no store: reads give the default and writes return false.
    EXPECT_EQ(engine::Prefs::get_int("TotalKilled"), 0);
    EXPECT_FALSE(engine::Prefs::set_int("TotalKilled", 1));
    EXPECT_TRUE(none.logged_error("no preference store"));
}

// A child process writes keys one after the other and reports each write that has
// returned; it is killed with SIGKILL at a random moment. Every reported write
// must be in the reopened file.
TEST(PrefStoreFault, WritesThatReturnedSurviveSigkill)
{
    // A fixed seed gives the same six kill points each time, though how far the child gets beyond
    // them still varies.
    std::mt19937 rng(12345);
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TempDir dir;
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipe_fds[0]);
            // Opened after the fork, because an SQLite connection must not be carried across one.
            PrefStore store(dir.file());
            for (int32_t i = 0;; ++i) {
                store.set_int("int" + std::to_string(i), i);
                store.set_string("text" + std::to_string(i), std::string(static_cast<size_t>(i % 300), 't'));
                // Sent after both writes have returned, so a reported i vouches for "int" i and
                // "text" i. If the pipe fails, _exit leaves without running the test framework's
                // cleanup in the child.
                if (::write(pipe_fds[1], &i, sizeof i) != sizeof i)
                    ::_exit(1);
            }
        }
        ::close(pipe_fds[1]);
        const int kill_after = std::uniform_int_distribution<int>(1, 3000)(rng);
        int32_t last = -1, value = 0;
        // With kill_after 5 this reads 0 to 4 and stops. The second loop drains what is left and
        // ends at end-of-file, which arrives because the parent closed its own write end and the
        // child's closes when it dies.
        while (last + 1 < kill_after && ::read(pipe_fds[0], &value, sizeof value) == sizeof value)
            last = value;
        ::kill(pid, SIGKILL);
        // Writes that returned while we were killing it count too.
        while (::read(pipe_fds[0], &value, sizeof value) == sizeof value)
            last = value;
        ::close(pipe_fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Proves that the signal ended the child, not its own _exit(1).
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_GE(last, 0);

        // Booted afresh in each run, so the error count below covers this reopening alone.
        auto game = test::Harness::boot();
        PrefStore store(dir.file());
        EXPECT_TRUE(store.moved_aside_to().empty()) << "the file must open after a kill";
        EXPECT_EQ(game.error_count(), 0u);
        // Stops at the last reported number: the child may have been killed between two writes, so
        // later keys may or may not exist.
        for (int32_t i = 0; i <= last; ++i) {
            ASSERT_TRUE(store.has_key("int" + std::to_string(i))) << i << " of " << last;
            ASSERT_EQ(store.get_int("int" + std::to_string(i)), i);
            ASSERT_EQ(store.get_string("text" + std::to_string(i)).size(), static_cast<size_t>(i % 300));
        }
    }
}

} // namespace
