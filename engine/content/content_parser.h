#pragma once
// Reads content JSON into the parsed form (object_desc.h). Pure data: safe on a
// worker thread. Structural problems (unknown keys, types, tags, templates; values
// of the wrong shape) are reported here; field values are checked when built.

#include "engine/content/content_error.h"
#include "engine/content/object_desc.h"

#include <set>
#include <string>

namespace engine {

class ContentLibrary;

class ContentParser {
public:
    // `file` is the path relative to the content root, for error messages.
    // `loading` holds the templates being loaded up the chain, to refuse cycles.
    ContentParser(ContentLibrary& library, std::string file, std::set<std::string>& loading)
        : m_library(library), m_file(std::move(file)), m_loading(loading)
    {
    }

    // Reads and parses a JSON file; null (after reporting) when unreadable.
    bool read_file(const std::filesystem::path& path, Json& out);
    // `depth` is the object's level in what it builds (1 for a root of the file):
    // children and template instances that would nest objects deeper than
    // ContentLibrary::max_object_depth are refused with an error.
    ObjectDesc parse_object(const Json& j, const std::string& parent_path, int depth = 1);

private:
    void error(const std::string& object_path, const std::string& field, const std::string& message);
    bool read_vec3(const Json& j, glm::vec3& out, const std::string& object_path, const char* key);
    void parse_components(const Json& j, ObjectDesc& desc, const std::string& path);
    void parse_overrides(const Json& j, ObjectDesc& desc, const std::string& path);

    ContentLibrary& m_library;
    std::string m_file;
    std::set<std::string>& m_loading;
};

} // namespace engine
