#pragma once
// A problem found in content: which file, which object (path from the file's root),
// which field, and what is wrong. Loading reports every problem it finds and goes on
// with what it can build; `hunt content check` prints them all.

#include <string>

namespace engine {

struct ContentError {
    std::string file;        // relative to the content root
    std::string object_path; // "Canvas/Panel/Button"; empty for the file as a whole
    std::string field;       // "Type.field"; empty when not about a field
    std::string message;

    // Longest object path, field and message kept when a problem is reported; longer
    // ones (an object named by a megabyte of text) end in "...".
    static constexpr size_t max_part = 400;

    std::string to_string() const;
    // The same problem with each part cut to `max_part` characters (whole UTF-8
    // characters only).
    ContentError shortened() const;
};

} // namespace engine
