#pragma once
// The game's content on disk, as the engine sees it:
//
//   <root>/build.json                 {"scenes": [names by build index], "tags": [...]}
//   <root>/scenes/<Scene Name>.json   {"objects": [root objects]}
//   <root>/resources/<path>.json      a template (an object) or a data asset
//                                     ({"asset": "Type", "fields": {...}})
//
// An object is {"name", "tag", "layer", "active", "position", "rotation" (Euler
// degrees), "scale", "components": [{"type": "Type", "enabled": bool, <fields>}],
// "children": [objects]}, or a template instance {"template": "Animals/Stag", the
// same keys to override the instance's root, "overrides": {"Path/Inside#Type":
// {<fields>}}}. References are "@Path/From/A/Root" (an object of the same file),
// "@Path#Type" (a component on it), {"template": "path"} and {"asset": "path"}.
//
// Sprites are PNG files: <root>/resources/Sprites/<name>.png is the data asset
// "Sprites/<name>" of type Sprite; `check` reports images whose sprite is missing or
// cannot be decoded.
//
// Models are glTF files: <root>/resources/Models/Animals/Stag.glb (or .gltf) is the
// data asset "Models/Animals/Stag" of type Mesh; a model that is missing or cannot
// be read is reported once and not tried again. `check` reports renderers whose
// model is missing or broken, clips that content names but the object cannot play,
// and Animation clips that the object's model (when it has clips) lacks.
//
// Every problem is reported with file, object path and field (see ContentError) and
// loading goes on with what it can build; a problem already reported (the same
// file, object, field and message: a bad field of a template built once per
// instance, say) is not reported again. Resource paths that would leave the content
// folder are refused, whether by their text ("..", absolute) or by where they lead
// once symbolic links are followed.
//
// Limits, far above anything the game's own content needs: a file nested deeper
// than json::max_depth is refused as a whole; objects nest at most
// `max_object_depth` levels (children, and template instances, each count as a
// level) and templates instance each other at most `max_template_nesting` deep.

#include "engine/content/content_error.h"
#include "engine/core/content_provider.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

class ContentLibrary final : public ContentProvider {
public:
    using ErrorSink = std::function<void(const ContentError&)>;

    // Deepest object in what one scene or template builds (the game's own: 7).
    static constexpr int max_object_depth = 64;
    // Longest chain of templates instancing templates while one is loaded.
    static constexpr size_t max_template_nesting = 16;

    // Reads build.json. Problems are reported to the error sink (the log by default)
    // and leave an empty build list.
    explicit ContentLibrary(std::filesystem::path root);
    ~ContentLibrary() override;

    const std::filesystem::path& root() const { return m_root; }
    const std::vector<std::string>& build_list() const override { return m_build_list; }
    bool is_known_tag(std::string_view tag) const;

    std::shared_ptr<const SceneData> parse_scene(const std::string& name) override;
    void build_scene(const SceneData& scene) override;
    TemplateRef load_template(std::string_view path) override;
    // The same for a caller that reports a missing template itself, with the file,
    // object and field that named it: the reason goes to `missing`, not to the log.
    TemplateRef load_template_unreported(std::string_view path, std::string& missing);
    Ref<GameObject> instantiate(const TemplateRef& templ, const InstantiateOptions& options) override;
    Asset* load_asset(std::string_view path, std::type_index type) override;

    // Loads every scene of the build list and every template and data asset under
    // resources/, builds each without running it, and returns every problem found.
    // Needs a running engine to build into (its objects are removed again).
    std::vector<ContentError> check();

    // The file behind a resource path, or nothing when the path is malformed or
    // would leave the resource folder.
    std::optional<std::filesystem::path> resource_file(std::string_view path) const;
    std::optional<std::filesystem::path> scene_file(std::string_view name) const;
    // Whether `file` (below the root) stays inside the content folder once symbolic
    // links are followed; a file that does not exist yet counts by the folders that do.
    bool inside_content(const std::filesystem::path& file) const;

    // Where problems go; the log by default. Thread-safe.
    void set_error_sink(ErrorSink sink);
    // Passes a problem on (its parts shortened, see ContentError::max_part) unless
    // the same one was reported before.
    void report(const ContentError& error);
    // Problems reported since the library was opened (each once).
    size_t error_count() const;

private:
    friend class ContentBuilder;
    friend class ContentParser;

    // With `missing` given, a template that does not exist (or a path that is not
    // allowed) is not reported here: the reason goes to `*missing` for the caller,
    // who reports it once with the file, object and field that named it.
    TemplateRef load_template_locked(std::string_view path, std::set<std::string>& loading,
                                     std::string* missing = nullptr);
    // A PNG under the resource folder as a Sprite asset; reported and null when the
    // file is missing or cannot be decoded.
    Asset* load_sprite(std::string_view path, const std::filesystem::path& file);
    // Why the sprite at `path` cannot be had (empty when it is loaded and cached).
    std::string sprite_problem(std::string_view path, const std::filesystem::path& file);
    // Reports every image under `root` whose sprite is missing or unreadable.
    void check_sprites(GameObject& root, const std::string& file);
    // A glTF model under the resource folder as a Mesh asset; reported (once per
    // path) and null when there is no such file or it cannot be read.
    Asset* load_mesh(std::string_view path);
    // Why the model at `path` cannot be had (empty when it is loaded and cached).
    std::string mesh_problem(std::string_view path);
    // Reports every renderer under `root` whose model is missing or unreadable, and
    // every clip named by content that its object cannot play.
    void check_meshes(GameObject& root, const std::string& file);
    std::string relative(const std::filesystem::path& file) const;

    std::filesystem::path m_root;
    std::filesystem::path m_canonical_root; // m_root with links resolved, for inside_content
    std::vector<std::string> m_build_list;
    std::set<std::string, std::less<>> m_tags;

    mutable std::mutex m_mutex; // templates, errors (scenes parse on a worker thread)
    std::map<std::string, TemplateRef, std::less<>> m_templates;
    ErrorSink m_sink;
    size_t m_error_count = 0;
    std::set<std::string> m_reported; // to_string() of every problem reported, to report each once

    std::map<std::string, std::unique_ptr<Asset>, std::less<>> m_assets; // main thread only
    std::map<std::string, std::string, std::less<>> m_mesh_failures;     // path -> why; main thread only
};

} // namespace engine
