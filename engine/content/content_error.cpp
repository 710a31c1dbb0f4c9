/*
 * Joins a problem's parts into one line, leaving out empty ones, and makes shortened copies in
 * which the file name stays whole.
 */
#include "engine/content/content_error.h"

namespace engine {

std::string ContentError::to_string() const
{
    std::string out = file.empty() ? std::string("content") : file;
    if (!object_path.empty())
        out += ": " + object_path;
    if (!field.empty())
        out += ": " + field;
    out += ": " + message;
    return out;
}

namespace {
std::string cut(const std::string& text)
{
    if (text.size() <= ContentError::max_part)
        return text;
    size_t end = ContentError::max_part;
    // If a three-byte character starts at byte 399, the cut moves back from 400 to 399 and drops
    // it whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // not inside a UTF-8 sequence
    return text.substr(0, end) + "...";
}
} // namespace

ContentError ContentError::shortened() const { return {file, cut(object_path), cut(field), cut(message)}; }

} // namespace engine
