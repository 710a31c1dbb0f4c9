// The log file a player sends: rotation, and the crash report a dying run appends.
#include "engine/core/crash_report.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own, named from the process id and the running test's name, so
// test programs run side by side do not share files. It has to be built inside a running test,
// since current_test_info() is null outside one.
struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("hunt-log-test-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir()
    {
        // Leftovers of a run that never reached the destructor go first: an old hunt.log would be
        // rotated along with the new ones and spoil the counts.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// A missing file reads as an empty string, so the caller's search fails with a message instead of
// an exception.
std::string read(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogFile, EachOpeningKeepsTheLastThreeRuns)
{
    TempDir dir;
    const std::string log = (dir.path / "hunt.log").string();
    // The sink closes at the end of each pass, so every opening finds a finished file to push
    // along: after run 5 the log holds run 5, .1 holds run 4, .2 holds run 3, and runs 1 and 2 are
    // gone.
    for (int run = 1; run <= 5; ++run) {
        engine::FileSink sink(log);
        ASSERT_TRUE(sink.is_open()) << sink.error();
        sink.write(engine::LogLevel::Warning, "run " + std::to_string(run));
    }
    EXPECT_NE(read(log).find("warning: run 5\n"), std::string::npos) << read(log);
    EXPECT_NE(read(log + ".1").find("run 4\n"), std::string::npos);
    EXPECT_NE(read(log + ".2").find("run 3\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(log + ".3"));
    // The line carries its time of day before the marker.
    EXPECT_TRUE(read(log).size() == std::string("00:00:00.000 warning: run 5\n").size()) << read(log);
}

TEST(LogFile, AFileThatGrowsTooLargeRotatesWhileTheRunGoesOn)
{
    TempDir dir;
    const std::string log = (dir.path / "hunt.log").string();
    {
        // The text alone is 710 bytes (10 lines of 23 and 20 of 24, newlines included), more than
        // three files of 200 can hold, so the oldest lines must be dropped on the way.
        engine::FileSink sink(log, {.keep = 3, .max_bytes = 200});
        for (int i = 0; i < 30; ++i)
            sink.write(engine::LogLevel::Info, "line " + std::to_string(i) + " of the long run");
    }
    for (const std::string& file : {log, log + ".1", log + ".2"}) {
        EXPECT_TRUE(fs::exists(file)) << file;
        // The limit holds for rotated files too, so a line that would pass 200 bytes has to go
        // into a fresh file.
        EXPECT_LE(fs::file_size(file), 200u) << file;
    }
    EXPECT_FALSE(fs::exists(log + ".3"));
    EXPECT_NE(read(log).find("line 29 of the long run\n"), std::string::npos) << read(log);
}

TEST(LogFile, AFileThatCannotBeOpenedSaysWhyAndDropsItsLines)
{
    TempDir dir;
    engine::FileSink sink((dir.path / "no-such-folder" / "hunt.log").string());
    EXPECT_FALSE(sink.is_open());
    EXPECT_NE(sink.error().find("no-such-folder"), std::string::npos) << sink.error();
    // Nothing is checked afterwards: returning from a write without an open file is the whole
    // test.
    sink.write(engine::LogLevel::Error, "nowhere to go");
}

// Each fatal signal, raised and (SIGSEGV) taken for real on a page the program may not
// touch: the child dies of that signal, and the file and standard error get the report
// with the newest lines, the oldest beyond the ring left out.
TEST(CrashReport, AFatalSignalLeavesItsNameAndTheLastLinesBeforeTheProgramDies)
{
    // Raised calls std::raise, Fault writes to a forbidden page, and UncaughtException goes
    // through std::terminate, which ends in SIGABRT.
    enum class Cause { Raised, Fault, UncaughtException };
    struct Case {
        int signal;
        const char* name;
        Cause cause;
    };
    const Case cases[] = {{SIGSEGV, "SIGSEGV", Cause::Fault},  {SIGSEGV, "SIGSEGV", Cause::Raised},
                          {SIGABRT, "SIGABRT", Cause::Raised}, {SIGABRT, "SIGABRT", Cause::UncaughtException},
                          {SIGFPE, "SIGFPE", Cause::Raised},   {SIGBUS, "SIGBUS", Cause::Raised},
                          {SIGILL, "SIGILL", Cause::Raised}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string log = (dir.path / "hunt.log").string();
        // The parentheses are escaped because EXPECT_EXIT takes a regular expression; the search
        // in the file below uses the same words as plain text.
        const std::string report = std::string("crashed: signal ") + std::to_string(c.signal) + " \\(" + c.name + "\\)";
        // The block runs in a child process, so the sinks and handlers it installs leave the test
        // program alone. KilledBySignal also demands that the child really dies of the signal
        // after reporting, not by an ordinary exit.
        EXPECT_EXIT(
            {
                engine::Log::clear_sinks();
                engine::Log::add_sink(std::make_shared<engine::FileSink>(log));
                engine::CrashReport::install(log, "hunt test");
                for (int i = 0; i < 100; ++i)
                    engine::Log::info("step " + std::to_string(i) + " done");
                engine::Log::warning("about to fail");
                if (c.cause == Cause::Fault) {
                    // The page is mapped with no access at all, and the volatile write keeps the
                    // compiler from dropping the store that must fault.
                    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                    *static_cast<volatile int*>(page) = 1;
                }
                if (c.cause == Cause::UncaughtException) {
                    // Terminating inside the catch block keeps the exception current, so its text
                    // can still be read for the report. Letting it leave the block would hand it
                    // to the test framework instead.
                    try {
                        throw std::runtime_error("the herd file is broken");
                    } catch (...) {
                        std::terminate();
                    }
                }
                std::raise(c.signal);
            },
            ::testing::KilledBySignal(c.signal), report + "(.|\n)*warning: about to fail(.|\n)*this report is also at the end of .*hunt.log\n");
        const std::string text = read(log);
        const size_t start = text.find(std::string("*** hunt test crashed: signal ") + std::to_string(c.signal) + " (" + c.name + ")\n");
        // Going on with the next case keeps one missing report from hiding the others, and substr
        // below would throw on npos.
        if (start == std::string::npos) {
            ADD_FAILURE() << c.name << " (cause " << static_cast<int>(c.cause) << "): no report in the file\n" << text;
            continue;
        }
        // The ordinary log lines before the report contain every step, so the search for step 36
        // means something only from the report's start.
        const std::string tail = text.substr(start);
        EXPECT_NE(tail.find("*** the last 64 lines logged"), std::string::npos) << tail;
        EXPECT_NE(tail.find("step 99 done\n"), std::string::npos) << tail;
        // The exception logs one line more, which moves the ring on by one: 64 lines are then
        // steps 38 to 99, the warning and the error. The checks on steps 36 and 37 below do not
        // fit this case.
        if (c.cause == Cause::UncaughtException) {
            EXPECT_NE(tail.find("warning: about to fail\n"), std::string::npos) << tail;
            EXPECT_NE(tail.find("error: uncaught exception: the herd file is broken\n*** end of the crash report\n"), std::string::npos)
                << tail;
            continue;
        }
        EXPECT_NE(tail.find("warning: about to fail\n*** end of the crash report\n"), std::string::npos) << tail;
        // 100 steps and the warning make 101 lines; the last 64 are the warning and the 63 steps
        // from 37 to 99.
        EXPECT_EQ(tail.find("step 36 done"), std::string::npos) << "older than the ring holds";
        EXPECT_NE(tail.find("step 37 done"), std::string::npos) << tail;
    }
}

} // namespace
