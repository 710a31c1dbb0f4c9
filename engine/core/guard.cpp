/*
 * Turns the exception being handled into one logged error line that names the object, or "engine"
 * when `who` is null.
 */
#include "engine/core/guard.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

#include <exception>
#include <string>

namespace engine {

void report_exception(const Object* who, std::string_view moment)
{
    std::string what;
    try {
        // Rethrows the current exception to recover its type; with none being handled this
        // terminates.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    std::string line = who ? who->describe() : std::string("engine");
    line += ": exception in ";
    line += moment;
    line += ": ";
    line += what;
    Log::error(line);
}

} // namespace engine
