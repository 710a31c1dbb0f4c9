#pragma once
// What the program leaves behind when it crashes. Once installed, a fatal signal
// (SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL) writes a short report to standard error
// and appends it to the log file:
//
//     *** hunt 0.1.0 crashed: signal 11 (SIGSEGV)
//     *** the last 64 lines logged, the newest last:
//     13:05:09.250 desktop: pointer captured (play)
//     ...
//     *** end of the crash report
//
// (standard error's copy also names the file), and the program then dies of that
// same signal, so whoever started it sees which. An exception nobody catches adds its
// text as the last line ("error: uncaught exception: ...") before the abort that
// brings the report.
//
// The handler runs where almost nothing is safe: it only reads buffers prepared
// beforehand and calls open, write, close, sigaction, sigprocmask and raise. The lines
// are formatted into a fixed ring as they are logged (a log sink, under the log's
// lock); the file's path and the report's first line are copied when installing. It
// runs on a stack of its own, so that a stack overflow is reported too (on the thread
// that installed it; other threads' overflows still end the program, unreported). A
// line being logged at the moment of the crash may show cut or mixed with an older one.

#include <cstddef>
#include <string>

namespace engine {

class CrashReport {
public:
    static constexpr std::size_t kept_lines = 64;
    static constexpr std::size_t line_bytes = 240; // a longer line is cut

    // Installs the handlers and starts keeping the last lines logged. `log_file`: the
    // file the report is appended to besides standard error; empty for standard error
    // only. `program`: the name and version the report's first line gives. Installing
    // again replaces both and keeps the lines kept so far.
    static void install(const std::string& log_file, const std::string& program);
};

} // namespace engine
