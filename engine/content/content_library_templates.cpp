// Templates: parsed once and cached; instances built from the parsed form.
#include "engine/content/content_library.h"

#include "engine/content/content_builder.h"
#include "engine/content/content_parser.h"
#include "engine/core/engine.h"

namespace engine {

// Turns template files into shared, cached descriptions and builds objects from them. The two
// public loaders differ only in where a missing template is noted; both go through
// load_template_locked, which checks the cache, parses and stores. instantiate then builds from
// the description without touching the file again.
TemplateRef ContentLibrary::load_template(std::string_view path)
{
    std::set<std::string> loading;
    return load_template_locked(path, loading);
}

// Only a refused path or a missing file goes into missing; faults inside the file are still
// reported.
TemplateRef ContentLibrary::load_template_unreported(std::string_view path, std::string& missing)
{
    std::set<std::string> loading;
    return load_template_locked(path, loading, &missing);
}

TemplateRef ContentLibrary::load_template_locked(std::string_view path, std::set<std::string>& loading,
                                                 std::string* missing)
{
    auto refuse = [&](std::string message) {
        if (missing)
            *missing = std::move(message);
        else
            report({"", "", "", std::move(message)});
    };
    {
        // The lock covers only the lookup, not the parsing, so two threads may parse the same
        // template at once.
        std::lock_guard lock(m_mutex);
        if (auto it = m_templates.find(path); it != m_templates.end())
            return it->second;
    }
    auto file = resource_file(path);
    if (!file) {
        refuse("resource path '" + std::string(path) + "' is not allowed (relative paths inside the content folder only, links included)");
        return nullptr;
    }
    if (!std::filesystem::exists(*file)) {
        refuse("no template '" + std::string(path) + "' (" + relative(*file) + ")");
        return nullptr;
    }
    auto templ = std::make_shared<Template>();
    templ->path = std::string(path);
    templ->file = relative(*file);
    // Holds the templates being parsed right now. The path goes in before the parser runs and
    // comes out afterwards, on failure too, so it counts as in progress only while its own content
    // is read.
    loading.insert(templ->path);
    ContentParser parser(*this, templ->file, loading);
    Json j;
    bool ok = parser.read_file(*file, j);
    if (ok && j.is_object() && j.contains("asset")) {
        report({templ->file, "", "", "is a data asset, not a template"});
        ok = false;
    }
    if (ok)
        templ->root = parser.parse_object(j, "");
    loading.erase(templ->path);
    if (!ok)
        return nullptr;
    std::lock_guard lock(m_mutex);
    // Another thread may have parsed it meanwhile; keep one copy.
    auto [it, inserted] = m_templates.emplace(templ->path, templ);
    // If the path was already taken, this is the earlier copy and templ is dropped.
    return it->second;
}

Ref<GameObject> ContentLibrary::instantiate(const TemplateRef& templ, const InstantiateOptions& options)
{
    if (!templ)
        return {};
    ContentBuilder builder(*this);
    GameObject* root = builder.create(templ->root, nullptr, templ->file);
    builder.apply_fields();
    Transform& t = root->transform();
    // The parent comes first, so that position and rotation are set on the object in its final
    // place, and all of it happens before activation.
    if (options.parent)
        t.set_parent(options.parent, ParentMode::KeepLocal);
    if (options.position)
        t.set_position(*options.position);
    if (options.rotation)
        t.set_rotation(*options.rotation);
    Ref<GameObject> ref(root);
    Engine::current().activate_deferred(*root);
    return ref;
}

} // namespace engine
