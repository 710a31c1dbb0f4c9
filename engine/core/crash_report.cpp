#include "engine/core/crash_report.h"

#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr int fatal_signals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};

// Everything the handler reads, prepared beforehand. Static storage: the handler may
// run while the program's own objects are being destroyed.
struct Ring {
    char lines[CrashReport::kept_lines][CrashReport::line_bytes];
    unsigned short lengths[CrashReport::kept_lines];
    std::atomic<std::size_t> written{0}; // lines ever kept; the newest is written - 1
};
Ring g_ring;
char g_path[4096];   // the log file, or empty
char g_program[128]; // "hunt 0.1.0"
std::atomic<bool> g_handling{false};
alignas(16) char g_alt_stack[64 * 1024];

// Keeps each line logged in the ring, formatted as the log file shows it. Called
// under the log's lock, so one writer at a time.
class RingSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override
    {
        const std::string text = format_timed_log_line(level, line);
        const std::size_t index = g_ring.written.load(std::memory_order_relaxed);
        const std::size_t slot = index % CrashReport::kept_lines;
        const std::size_t n = std::min(text.size(), CrashReport::line_bytes);
        std::memcpy(g_ring.lines[slot], text.data(), n);
        g_ring.lengths[slot] = static_cast<unsigned short>(n);
        g_ring.written.store(index + 1, std::memory_order_release);
    }
};

void copy_text(char* to, std::size_t capacity, const std::string& from)
{
    // A path too long for the buffer is dropped rather than cut into another path.
    if (from.size() >= capacity) {
        to[0] = '\0';
        return;
    }
    std::memcpy(to, from.c_str(), from.size() + 1);
}

// ---- Async-signal-safe helpers: no allocation, no locks, no stdio ----

void write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void write_text(int fd, const char* text) { write_all(fd, text, std::strlen(text)); }

void write_number(int fd, std::size_t value)
{
    char digits[24];
    std::size_t n = 0;
    do {
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < sizeof digits);
    write_all(fd, digits + sizeof digits - n, n);
}

const char* signal_name(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGFPE:
        return "SIGFPE";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    default:
        return "?";
    }
}

// `fd` is standard error when `terminal` is true: that copy also says where the file is,
// so that a player who sees it knows what to send.
void write_report(int fd, int sig, bool terminal)
{
    const std::size_t written = g_ring.written.load(std::memory_order_acquire);
    const std::size_t count = std::min(written, CrashReport::kept_lines);
    write_text(fd, "*** ");
    write_text(fd, g_program);
    write_text(fd, " crashed: signal ");
    write_number(fd, static_cast<std::size_t>(sig));
    write_text(fd, " (");
    write_text(fd, signal_name(sig));
    write_text(fd, ")\n*** the last ");
    write_number(fd, count);
    write_text(fd, " lines logged, the newest last:\n");
    for (std::size_t i = written - count; i < written; ++i) {
        const std::size_t slot = i % CrashReport::kept_lines;
        write_all(fd, g_ring.lines[slot], std::min<std::size_t>(g_ring.lengths[slot], CrashReport::line_bytes));
        write_text(fd, "\n");
    }
    if (terminal && g_path[0] != '\0') {
        write_text(fd, "*** this report is also at the end of ");
        write_text(fd, g_path);
        write_text(fd, "\n");
    }
    write_text(fd, "*** end of the crash report\n");
}

extern "C" void on_fatal_signal(int sig)
{
    // A second thread crashing meanwhile waits for the first to end the program.
    if (g_handling.exchange(true)) {
        for (;;)
            ::pause();
    }
    write_report(STDERR_FILENO, sig, true);
    if (g_path[0] != '\0') {
        const int fd = ::open(g_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            write_report(fd, sig, false);
            ::close(fd);
        }
    }
    // Die of the same signal, with its default action.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

std::shared_ptr<LogSink>& ring_sink()
{
    static std::shared_ptr<LogSink> ring = std::make_shared<RingSink>();
    return ring;
}

// An exception nobody caught: its text goes into the ring (not through the log, whose
// lock this thread may hold when a sink threw), then abort() brings the report.
void on_terminate()
{
    std::string what = "the program called std::terminate";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = std::string("uncaught exception: ") + e.what();
        } catch (...) {
            what = "uncaught exception of an unknown type";
        }
    }
    ring_sink()->write(LogLevel::Error, what);
    std::abort();
}

} // namespace

void CrashReport::install(const std::string& log_file, const std::string& program)
{
    copy_text(g_path, sizeof g_path, log_file);
    copy_text(g_program, sizeof g_program, program);

    // Once in the log's sinks, even when installed again after a test cleared them.
    Log::remove_sink(ring_sink());
    Log::add_sink(ring_sink());
    std::set_terminate(on_terminate);

    stack_t alt{};
    alt.ss_sp = g_alt_stack;
    alt.ss_size = sizeof g_alt_stack;
    ::sigaltstack(&alt, nullptr);
    struct sigaction action{};
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : fatal_signals)
        ::sigaction(sig, &action, nullptr);
}

} // namespace engine
