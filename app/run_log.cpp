/*
 * Starts the log file of a run and writes the facts that head it. start_run_log opens the file,
 * writes the header and keeps the sink in a function-local static; log_settings later writes the
 * build settings through that same sink, so it has an effect only after a successful start. Both
 * write to the sink directly where a line is meant for the file and not for the console.
 */
#include "app/run_log.h"

#include "engine/core/crash_report.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/web/address.h"

#include <array>
#include <ctime>
#include <fstream>
#include <memory>
#include <thread>

#include <sys/utsname.h>
#include <unistd.h>

namespace hunt {

namespace {

// Null until start_run_log has opened the file, which is how log_settings knows whether there is a
// log.
std::shared_ptr<engine::FileSink>& run_log()
{
    static std::shared_ptr<engine::FileSink> sink;
    return sink;
}

// "Debian GNU/Linux 12 (bookworm)", or empty when the system does not say.
std::string distribution()
{
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        // The key with its equals sign is 12 characters long. A quoted value then loses its first
        // and last character; the size test keeps a lone quote from being treated as a pair.
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::string system_facts()
{
    std::string facts;
    utsname name{};
    if (::uname(&name) == 0)
        facts = std::string(name.sysname) + " " + name.release + " " + name.machine;
    if (const std::string d = distribution(); !d.empty())
        facts += (facts.empty() ? "" : ", ") + d;
    facts += ", " + std::to_string(std::thread::hardware_concurrency()) + " CPUs";
    const long pages = ::sysconf(_SC_PHYS_PAGES), page_size = ::sysconf(_SC_PAGE_SIZE);
    // Widened before the multiplication so that a 32-bit long cannot overflow. For example,
    // 2097152 pages of 4096 bytes make 8192 MB.
    if (pages > 0 && page_size > 0)
        facts += ", " + std::to_string(static_cast<long long>(pages) * page_size / (1024 * 1024)) + " MB memory";
    return facts;
}

std::string now_text()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 40> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S %z", &local);
    return text.data();
}

bool names_a_secret(const std::string& name)
{
    for (const char* word : {"password", "passwd", "secret", "token"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace

std::string describe_setting(const std::string& name, const std::string& value)
{
    // The name decides before the value is used. An empty secret is shown as such, so a setting
    // that was left blank can be told from one that is filled in.
    if (names_a_secret(name))
        return name + " = " + (value.empty() ? "(empty)" : "***");
    return name + " = " + engine::redact_address(value);
}

void start_run_log(const std::filesystem::path& data_dir, const std::filesystem::path& content_root)
{
    const std::string program = "hunt " + std::string(engine::Application::version());
    std::error_code ec;
    // The error code keeps a failure here from throwing; without a usable folder the sink does not
    // open, and the branch below deals with it.
    std::filesystem::create_directories(data_dir, ec);
    auto sink = std::make_shared<engine::FileSink>((data_dir / "hunt.log").string());
    if (!sink->is_open()) {
        engine::Log::warning("no log file (" + sink->error() + "); the log goes to the console only");
        engine::CrashReport::install({}, program);
        return;
    }
    // Written before the sink joins the log, so the header comes ahead of the log's own messages
    // and stays off the console.
    for (const std::string& line : {program + " started " + now_text(), "system: " + system_facts(),
                                    "data folder: " + data_dir.string(), "content: " + content_root.string()})
        sink->write(engine::LogLevel::Info, line);
    engine::Log::add_sink(sink);
    run_log() = sink;
    engine::CrashReport::install(sink->path(), program);
    engine::Log::info("log file: " + sink->path());
}

void log_settings(const engine::BuildSettings& settings)
{
    // Once a run: `hunt play` without a display starts the game a second time, headless.
    static bool logged = false;
    const auto& sink = run_log();
    if (!sink || logged)
        return;
    // Set only once a sink exists, so a call made before the log was started does not use up the
    // single turn.
    logged = true;
    engine::BuildSettings copy = settings;
    // Each name that names() gives must be known to find, whose result is dereferenced directly.
    for (const std::string& name : engine::BuildSettings::names())
        sink->write(engine::LogLevel::Info, "setting: " + describe_setting(name, *copy.find(name)));
}

} // namespace hunt
