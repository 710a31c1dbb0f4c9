#pragma once
// The log file of a game run (`hunt play`, `hunt run`): "hunt.log" in the data folder,
// the runs before it kept as "hunt.log.1" and "hunt.log.2". It begins with what a bug
// report needs: the version, the start time, the system (operating system, processor
// count, memory) and the folders in use; then, once the services are up, the build
// settings in force with every secret replaced by "***". The desktop front end adds
// the OpenGL renderer when its window opens. A crash appends its report to the same
// file (engine/core/crash_report.h).

#include "engine/platform/build_settings.h"

#include <filesystem>
#include <string>

namespace hunt {

// Opens the file (rotating the older ones), writes the header and installs the crash
// report. A file that cannot be written is reported with a warning; the run goes on,
// logging to the console only.
void start_run_log(const std::filesystem::path& data_dir, const std::filesystem::path& content_root);

// Writes `settings` to the log file only, once a run (nothing when no run log was
// started).
void log_settings(const engine::BuildSettings& settings);

// A setting as the log shows it: "name = value", the value of a secret (a name holding
// "password", "passwd", "secret" or "token") as "***", and an address without the
// password it may carry.
std::string describe_setting(const std::string& name, const std::string& value);

} // namespace hunt
