#pragma once
// What the parts of the content library share (content_library_*.cpp); not for
// other code.

#include "engine/content/object_desc.h"
#include "engine/core/content_provider.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::internal {

// A scene as parsed: its roots' descriptions, built on the main thread.
class ParsedScene final : public SceneData {
public:
    const std::string& name() const override { return m_name; }
    std::string m_name;
    std::string m_file;
    std::vector<ObjectDesc> m_roots;
};

// A resource path is relative, uses '/', and has no empty, "." or ".." parts.
bool safe_relative_path(std::string_view path);

} // namespace engine::internal
