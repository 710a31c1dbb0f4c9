/*
 * Sends log lines to a shared list of destinations and provides the console, file and in-memory
 * ones. The level shortcuts end in Log::write, which holds one lock while it hands the line to the
 * sinks in turn; adding, removing and clearing take the same lock, so the list cannot change under
 * that walk. The console and file sinks put the marker in front themselves, while the capture sink
 * keeps level and bare text apart. File and capture sinks also lock a mutex of their own, since
 * they can be called directly as well as through Log.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<ConsoleSink>()};
};

LogState& state()
{
    // Built at the first call, so a line logged while other statics are still being constructed
    // already finds the console sink.
    static LogState s;
    return s;
}

std::string_view marker(LogLevel level)
{
    switch (level) {
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    case LogLevel::Info:
        break;
    }
    return "";
}

} // namespace

std::string format_log_line(LogLevel level, std::string_view line)
{
    std::string out{marker(level)};
    out += line;
    return out;
}

void Log::info(std::string_view line) { write(LogLevel::Info, line); }
void Log::warning(std::string_view line) { write(LogLevel::Warning, line); }
void Log::error(std::string_view line) { write(LogLevel::Error, line); }

// The lock is held through each sink's write and is not recursive, so a sink must not log or
// change the sink list from inside its own write.
void Log::write(LogLevel level, std::string_view line)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& sink : s.sinks)
        sink->write(level, line);
}

void Log::add_sink(std::shared_ptr<LogSink> sink)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

// Compares pointers, not contents, and drops each entry of a sink that was added twice; an unknown
// sink changes nothing. Because write keeps the lock while calling sinks, no Log call is still
// inside the sink once this returns.
void Log::remove_sink(const std::shared_ptr<LogSink>& sink)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase(s.sinks, sink);
}

void Log::clear_sinks()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
}

void ConsoleSink::write(LogLevel level, std::string_view line)
{
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    auto text = format_log_line(level, line);
    std::fprintf(out, "%s\n", text.c_str());
    std::fflush(out);
}

std::string format_timed_log_line(LogLevel level, std::string_view line)
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    // Fills a struct of our own; plain localtime shares one buffer between threads.
    localtime_r(&seconds, &local);
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    std::string out{stamp};
    out += marker(level);
    out += line;
    return out;
}

FileSink::FileSink(std::string path, LogRotation rotation) : m_path(std::move(path)), m_rotation(rotation)
{
    // At least 1, so that keep - 1 in open_rotated is never a negative file number.
    m_rotation.keep = std::max(m_rotation.keep, 1);
    open_rotated();
}

FileSink::~FileSink()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Moves the current file and its older copies one number up, dropping the oldest, then
// starts an empty current file. A copy that cannot be moved is left where it is: a lost
// old log is better than no log.
void FileSink::open_rotated()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    auto numbered = [&](int n) { return std::filesystem::path(n == 0 ? m_path : m_path + "." + std::to_string(n)); };
    std::error_code ec;
    // With keep = 3 this removes ".2", then the loop moves ".1" to ".2" and the current file to
    // ".1". Going from the highest number down frees each name before it is needed. With keep = 1
    // the current file itself is removed and the loop does not run.
    std::filesystem::remove(numbered(m_rotation.keep - 1), ec);
    for (int n = m_rotation.keep - 2; n >= 0; --n)
        if (std::filesystem::exists(numbered(n), ec))
            std::filesystem::rename(numbered(n), numbered(n + 1), ec);
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    m_bytes = 0;
    m_error = m_fd < 0 ? m_path + ": " + std::strerror(errno) : std::string();
}

void FileSink::write(LogLevel level, std::string_view line)
{
    std::lock_guard lock(m_mutex);
    if (m_fd < 0)
        return;
    std::string text = format_timed_log_line(level, line);
    text += '\n';
    // Rotates before the line that would pass the limit, so no line is split over two files: at 90
    // bytes of 100, a 20-byte line opens a new file. The test for a non-empty file lets a line
    // longer than the limit go into an empty one instead of rotating for nothing.
    if (m_bytes > 0 && m_bytes + text.size() > m_rotation.max_bytes) {
        open_rotated();
        if (m_fd < 0)
            return;
    }
    // A write may take only part of the text or be interrupted by a signal, so it goes on from the
    // first byte not yet written.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // a full disk: the line is lost, the game goes on
        done += static_cast<size_t>(n);
    }
    m_bytes += done;
}

void CaptureSink::write(LogLevel level, std::string_view line)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back({level, std::string(line)});
}

bool CaptureSink::contains(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.line.find(text) != std::string::npos; });
}

bool CaptureSink::contains(LogLevel level, std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.level == level && e.line.find(text) != std::string::npos;
    });
}

size_t CaptureSink::count(LogLevel level) const
{
    std::lock_guard lock(m_mutex);
    return std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.level == level; });
}

std::vector<CaptureSink::Entry> CaptureSink::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

void CaptureSink::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace engine
