#pragma once
// The engine's log. Lines are plain text; warnings and errors carry a marker
// ("warning: ", "error: ") so that players' logs and tests can tell them apart.
// Any thread may write (the web thread does); sinks are called under one lock, in
// the order they were added.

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

// Appends formatted lines to a file; the file is opened on construction.
class FileSink final : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    bool is_open() const { return m_file != nullptr; }
    void write(LogLevel level, std::string_view line) override;

private:
    std::FILE* m_file = nullptr;
};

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
