// Path policy: the files content may name stay inside the content folder, by their
// text and once symbolic links are followed.
#include "engine/content/content_library.h"

#include "engine/content/content_library_internal.h"

namespace engine {

bool internal::safe_relative_path(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> ContentLibrary::resource_file(std::string_view path) const
{
    if (!internal::safe_relative_path(path))
        return std::nullopt;
    auto file = m_root / "resources" / (std::string(path) + ".json");
    if (!inside_content(file))
        return std::nullopt;
    return file;
}

std::optional<std::filesystem::path> ContentLibrary::scene_file(std::string_view name) const
{
    if (!internal::safe_relative_path(name) || name.find('/') != std::string_view::npos)
        return std::nullopt;
    auto file = m_root / "scenes" / (std::string(name) + ".json");
    if (!inside_content(file))
        return std::nullopt;
    return file;
}

bool ContentLibrary::inside_content(const std::filesystem::path& file) const
{
    std::error_code ec;
    const auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    if (ec)
        return false;
    // Inside when the root is a prefix of the resolved path, part by part.
    auto r = m_canonical_root.begin();
    auto f = resolved.begin();
    for (; r != m_canonical_root.end(); ++r, ++f)
        if (r->empty())
            break; // a trailing separator on the root
        else if (f == resolved.end() || *r != *f)
            return false;
    return true;
}

std::string ContentLibrary::relative(const std::filesystem::path& file) const
{
    // Lexical: every file the library names is built below its root.
    return file.lexically_relative(m_root).generic_string();
}

} // namespace engine
