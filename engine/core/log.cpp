#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<ConsoleSink>()};
};

LogState& state()
{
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

FileSink::FileSink(const std::string& path) : m_file(std::fopen(path.c_str(), "a")) { }

FileSink::~FileSink()
{
    if (m_file)
        std::fclose(m_file);
}

void FileSink::write(LogLevel level, std::string_view line)
{
    if (!m_file)
        return;
    auto text = format_log_line(level, line);
    std::fprintf(m_file, "%s\n", text.c_str());
    std::fflush(m_file);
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
