#pragma once
// The engine's log. Lines are plain text; warnings and errors carry a marker
// ("warning: ", "error: ") so that players' logs and tests can tell them apart.
// Any thread may write (the web thread does); sinks are called under one lock, in
// the order they were added.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// A destination for log lines. `write` receives the line without its marker.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

// The line as it is shown to a person: the marker, then the text.
std::string format_log_line(LogLevel level, std::string_view line);

class Log {
public:
    static void info(std::string_view line);
    static void warning(std::string_view line);
    static void error(std::string_view line);
    static void write(LogLevel level, std::string_view line);

    // Sinks are shared so a test can keep its capture sink after removing it.
    static void add_sink(std::shared_ptr<LogSink> sink);
    static void remove_sink(const std::shared_ptr<LogSink>& sink);
    // Removes every sink, console included (tests install their own).
    static void clear_sinks();
};

// Standard error for warnings and errors, standard output for the rest.
class ConsoleSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
};

// How a log file rotates. Opening the file moves the one before it aside
// ("hunt.log" -> "hunt.log.1" -> "hunt.log.2"), so `keep` files remain in all, the
// newest without a number; a file that grows past `max_bytes` is rotated the same way
// while the program runs, so a runaway log never fills the disk.
struct LogRotation {
    int keep = 3;                      // files kept, the current one included (1 or more)
    std::uint64_t max_bytes = 8 << 20; // size after which the current file rotates
};

// The log file a player can send: each line with its time of day (local time, to the
// millisecond) before the marker. Every line is one write(2) on the file, unbuffered,
// so what was logged before a crash is in the file. Safe to call from any thread. A file that cannot be opened
// leaves the sink closed (`is_open` false, `error` says why) and its lines are
// dropped; the other sinks are not affected.
class FileSink final : public LogSink {
public:
    explicit FileSink(std::string path, LogRotation rotation = {});
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool is_open() const { return m_fd >= 0; }
    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }
    void write(LogLevel level, std::string_view line) override;

private:
    void open_rotated();

    std::mutex m_mutex; // the log calls under its own lock; the header is written outside it
    std::string m_path;
    LogRotation m_rotation;
    int m_fd = -1;
    std::uint64_t m_bytes = 0;
    std::string m_error;
};

// The line as the log file holds it: "13:05:09.250 warning: text".
std::string format_timed_log_line(LogLevel level, std::string_view line);

// Keeps every line in memory; tests assert on what was logged.
class CaptureSink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string line;
    };

    void write(LogLevel level, std::string_view line) override;

    // True when some captured line contains `text`.
    bool contains(std::string_view text) const;
    // True when some captured line of `level` contains `text`.
    bool contains(LogLevel level, std::string_view text) const;
    // Number of captured lines of `level`.
    size_t count(LogLevel level) const;
    std::vector<Entry> entries() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace engine
