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

} // namespace engine
