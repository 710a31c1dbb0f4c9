// The build list (build.json): scene names by build index, and the tags content may use.
#include "engine/content/content_library.h"

#include "engine/content/content_library_internal.h"
#include "engine/content/content_parser.h"
#include "engine/json/json.h"

namespace engine {

namespace {

// Tags every project has; build.json adds the game's own.
const char* const builtin_tags[] = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};

} // namespace

// Sets up the library from its root folder: it resolves the root for later path checks, fills the
// tag set and reads build.json into the build list. Problems are reported and do not stop
// construction, so a library without a usable build.json has an empty list and the built-in tags.
ContentLibrary::ContentLibrary(std::filesystem::path root) : m_root(std::move(root))
{
    std::error_code ec;
    // inside_content resolves files the same way and compares them with this path, so it must be
    // set before scene_file is called below.
    m_canonical_root = std::filesystem::weakly_canonical(std::filesystem::absolute(m_root, ec), ec);
    if (ec)
        m_canonical_root = m_root.lexically_normal();
    for (auto* t : builtin_tags)
        m_tags.insert(t);
    std::set<std::string> none;
    ContentParser parser(*this, "build.json", none);
    Json build;
    if (!parser.read_file(m_root / "build.json", build))
        return;
    if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) {
        report({"build.json", "", "scenes", "expected {\"scenes\": [scene names]}"});
        return;
    }
    // A rejected entry takes no index: ["Menu", 5, "Level"] gives Menu index 0 and Level index 1.
    for (auto& s : build["scenes"]) {
        // The string test comes first because get<std::string> throws on other JSON types.
        if (!s.is_string() || !internal::safe_relative_path(s.get<std::string>()) || s.get<std::string>().find('/') != std::string::npos) {
            report({"build.json", "", "scenes", "not a scene name: " + json::quote(s)});
            continue;
        }
        if (!scene_file(s.get<std::string>())) {
            report({"build.json", "", "scenes", "scene '" + s.get<std::string>() + "' leads outside the content folder (a symbolic link?)"});
            continue;
        }
        m_build_list.push_back(s.get<std::string>());
    }
    // The tags are optional, and repeating a built-in one changes nothing.
    if (auto it = build.find("tags"); it != build.end()) {
        if (!it->is_array()) {
            report({"build.json", "", "tags", "expected a list of tag names"});
        } else {
            for (auto& t : *it)
                if (t.is_string())
                    m_tags.insert(t.get<std::string>());
                else
                    report({"build.json", "", "tags", "not a tag name: " + json::quote(t)});
        }
    }
}

ContentLibrary::~ContentLibrary() = default;

bool ContentLibrary::is_known_tag(std::string_view tag) const { return m_tags.find(tag) != m_tags.end(); }

} // namespace engine
