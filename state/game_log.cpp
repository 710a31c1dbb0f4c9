/*
 * Builds each report as one line and passes it to the engine's log. The overloads differ only in
 * level and in how the reporter is named: an object describes itself, a static operation gives its
 * own name. `not_set` words its message and then goes out through `error`.
 */
#include "state/game_log.h"

#include "engine/core/log.h"

#include <string>

namespace {

// `who` is taken by value because the line is built in it: "Shop" and "no items" become "Shop: no
// items".
void write(engine::LogLevel level, std::string who, std::string_view what)
{
    who.append(": ").append(what);
    engine::Log::write(level, who);
}

} // namespace

namespace GameLog {

void error(const engine::Object& who, std::string_view what) { write(engine::LogLevel::Error, who.describe(), what); }
void warning(const engine::Object& who, std::string_view what) { write(engine::LogLevel::Warning, who.describe(), what); }
void info(const engine::Object& who, std::string_view what) { write(engine::LogLevel::Info, who.describe(), what); }
void error(std::string_view who, std::string_view what) { write(engine::LogLevel::Error, std::string(who), what); }
void warning(std::string_view who, std::string_view what) { write(engine::LogLevel::Warning, std::string(who), what); }

void not_set(const engine::Object& who, std::string_view field, std::string_view consequence)
{
    std::string what = "'";
    what.append(field).append("' is not set");
    // Without a consequence the text ends at "'BG' is not set", with no trailing semicolon.
    if (!consequence.empty())
        what.append("; ").append(consequence);
    error(who, what);
}

} // namespace GameLog
