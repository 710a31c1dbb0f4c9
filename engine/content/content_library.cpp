#include "engine/content/content_library.h"

#include "engine/content/content_builder.h"
#include "engine/content/content_parser.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/json/json.h"
#include "engine/media/animation.h"
#include "engine/media/animator.h"
#include "engine/media/image_file.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

#include <algorithm>

namespace engine {

namespace {

// Tags every project has; build.json adds the game's own.
const char* const builtin_tags[] = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};

class ParsedScene final : public SceneData {
public:
    const std::string& name() const override { return m_name; }
    std::string m_name;
    std::string m_file;
    std::vector<ObjectDesc> m_roots;
};

// A resource path is relative, uses '/', and has no empty, "." or ".." parts.
bool safe_relative_path(std::string_view path)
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

} // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root) : m_root(std::move(root))
{
    std::error_code ec;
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
    for (auto& s : build["scenes"]) {
        if (!s.is_string() || !safe_relative_path(s.get<std::string>()) || s.get<std::string>().find('/') != std::string::npos) {
            report({"build.json", "", "scenes", "not a scene name: " + json::quote(s)});
            continue;
        }
        if (!scene_file(s.get<std::string>())) {
            report({"build.json", "", "scenes", "scene '" + s.get<std::string>() + "' leads outside the content folder (a symbolic link?)"});
            continue;
        }
        m_build_list.push_back(s.get<std::string>());
    }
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

std::optional<std::filesystem::path> ContentLibrary::resource_file(std::string_view path) const
{
    if (!safe_relative_path(path))
        return std::nullopt;
    auto file = m_root / "resources" / (std::string(path) + ".json");
    if (!inside_content(file))
        return std::nullopt;
    return file;
}

std::optional<std::filesystem::path> ContentLibrary::scene_file(std::string_view name) const
{
    if (!safe_relative_path(name) || name.find('/') != std::string_view::npos)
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

void ContentLibrary::set_error_sink(ErrorSink sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

void ContentLibrary::report(const ContentError& full)
{
    const ContentError error = full.shortened();
    ErrorSink sink;
    {
        std::lock_guard lock(m_mutex);
        if (!m_reported.insert(error.to_string()).second)
            return;
        ++m_error_count;
        sink = m_sink;
    }
    if (sink)
        sink(error);
    else
        Log::error(error.to_string());
}

size_t ContentLibrary::error_count() const
{
    std::lock_guard lock(m_mutex);
    return m_error_count;
}

// ---------------------------------------------------------------------------
// Scenes

std::shared_ptr<const SceneData> ContentLibrary::parse_scene(const std::string& name)
{
    auto file = scene_file(name);
    if (!file) {
        report({"", "", "", "'" + name + "' is not a valid scene name"});
        return nullptr;
    }
    auto scene = std::make_shared<ParsedScene>();
    scene->m_name = name;
    scene->m_file = relative(*file);
    std::set<std::string> loading;
    ContentParser parser(*this, scene->m_file, loading);
    Json j;
    if (!parser.read_file(*file, j))
        return nullptr;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        report({scene->m_file, "", "objects", "a scene is {\"objects\": [root objects]}"});
        return nullptr;
    }
    for (auto& o : j["objects"])
        scene->m_roots.push_back(parser.parse_object(o, ""));
    return scene;
}

void ContentLibrary::build_scene(const SceneData& data)
{
    auto& scene = static_cast<const ParsedScene&>(data);
    ContentBuilder builder(*this);
    std::vector<Ref<GameObject>> roots;
    for (auto& desc : scene.m_roots)
        roots.emplace_back(builder.create(desc, nullptr, scene.m_file));
    builder.apply_fields();
    for (auto& root : roots)
        if (GameObject* r = root.get())
            Engine::current().activate_deferred(*r);
}

// ---------------------------------------------------------------------------
// Templates

TemplateRef ContentLibrary::load_template(std::string_view path)
{
    std::set<std::string> loading;
    return load_template_locked(path, loading);
}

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
    if (options.parent)
        t.set_parent(options.parent, false);
    if (options.position)
        t.set_position(*options.position);
    if (options.rotation)
        t.set_rotation(*options.rotation);
    Ref<GameObject> ref(root);
    Engine::current().activate_deferred(*root);
    return ref;
}

// ---------------------------------------------------------------------------
// Data assets

Asset* ContentLibrary::load_asset(std::string_view path, std::type_index type)
{
    const TypeInfo* wanted = TypeRegistry::instance().find(type);
    if (auto it = m_assets.find(path); it != m_assets.end()) {
        Asset* a = it->second.get();
        if (wanted && a->type_info() && !a->type_info()->is_a(*wanted)) {
            report({relative(*resource_file(path)), "", "", "is a " + a->type_info()->name() + ", not a " + wanted->name()});
            return nullptr;
        }
        return a;
    }
    if (wanted && wanted->type() == std::type_index(typeid(Mesh)))
        return load_mesh(path);
    auto file = resource_file(path);
    if (!file) {
        report({"", "", "", "resource path '" + std::string(path) + "' is not allowed (relative paths inside the content folder only, links included)"});
        return nullptr;
    }
    // Sprites are PNG files beside the JSON assets: "Sprites/pause" is Sprites/pause.png.
    const bool sprite_wanted = wanted && wanted->type() == std::type_index(typeid(Sprite));
    if (auto png = std::filesystem::path(*file).replace_extension(".png"); sprite_wanted || (!std::filesystem::exists(*file) && std::filesystem::exists(png)))
        return load_sprite(path, png);
    if (!std::filesystem::exists(*file)) {
        report({"", "", "", "no data asset '" + std::string(path) + "' (" + relative(*file) + ")"});
        return nullptr;
    }
    std::string rel = relative(*file);
    std::set<std::string> none;
    ContentParser parser(*this, rel, none);
    Json j;
    if (!parser.read_file(*file, j))
        return nullptr;
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
        report({rel, "", "asset", "a data asset is {\"asset\": \"Type\", \"fields\": {...}}"});
        return nullptr;
    }
    std::string type_name = j["asset"].get<std::string>();
    const TypeInfo* info = TypeRegistry::instance().find(type_name);
    if (!info || info->kind() != TypeKind::Asset) {
        report({rel, "", "asset", "unknown data asset type '" + type_name + "'"});
        return nullptr;
    }
    if (wanted && !info->is_a(*wanted)) {
        report({rel, "", "asset", "is a " + type_name + ", not a " + wanted->name()});
        return nullptr;
    }
    std::unique_ptr<Object> created = info->create();
    auto* asset = dynamic_cast<Asset*>(created.get());
    if (!asset) {
        report({rel, "", "asset", type_name + " cannot be created"});
        return nullptr;
    }
    created.release();
    std::unique_ptr<Asset> owned(asset);
    asset->set_origin(info, std::string(path));
    // Cached before its fields are read, so an asset may refer to itself.
    m_assets.emplace(std::string(path), std::move(owned));
    if (auto it = j.find("fields"); it != j.end()) {
        const std::vector<std::pair<std::string, GameObject*>> no_objects;
        class AssetContext final : public ContentContext {
        public:
            AssetContext(ContentLibrary& l, std::string file, std::string field) : m_l(l), m_file(std::move(file)), m_field(std::move(field)) { }
            GameObject* resolve_object(std::string_view path) override
            {
                error("a data asset cannot refer to scene objects ('@" + std::string(path) + "')");
                return nullptr;
            }
            Asset* resolve_asset(std::string_view path, const std::type_index& type) override { return m_l.load_asset(path, type); }
            TemplateRef resolve_template(std::string_view path) override { return m_l.load_template(path); }
            void error(std::string message) override { m_l.report({m_file, "", m_field, std::move(message)}); }

        private:
            ContentLibrary& m_l;
            std::string m_file;
            std::string m_field;
        };
        if (!it->is_object()) {
            report({rel, "", "fields", "expected an object of field values"});
        } else {
            for (auto& [key, value] : it->items()) {
                AssetContext ctx(*this, rel, type_name + "." + key);
                const FieldInfo* field = info->find_field(key);
                if (!field)
                    ctx.error("unknown field");
                else
                    field->read(static_cast<Object*>(asset), value, ctx);
            }
        }
    }
    return asset;
}

std::string ContentLibrary::sprite_problem(std::string_view path, const std::filesystem::path& file)
{
    if (auto it = m_assets.find(path); it != m_assets.end())
        return {};
    const std::string rel = relative(file);
    std::string_view name = path;
    if (name.substr(0, Sprite::folder.size()) == Sprite::folder)
        name.remove_prefix(Sprite::folder.size());
    std::error_code ec;
    if (!inside_content(file))
        return "sprite '" + std::string(name) + "' (" + rel + ") leads outside the content folder";
    if (!std::filesystem::is_regular_file(file, ec))
        return "no sprite '" + std::string(name) + "' (" + rel + " does not exist)";
    ImageFile image = read_png_file(file);
    if (!image.ok())
        return "sprite '" + std::string(name) + "' (" + rel + "): " + image.error;
    auto sprite = std::make_unique<Sprite>();
    sprite->set_origin(TypeRegistry::instance().find<Sprite>(), std::string(path));
    sprite->set_image(std::move(image));
    m_assets.emplace(std::string(path), std::move(sprite));
    return {};
}

Asset* ContentLibrary::load_sprite(std::string_view path, const std::filesystem::path& file)
{
    if (std::string problem = sprite_problem(path, file); !problem.empty()) {
        report({relative(file), "", "", std::move(problem)});
        return nullptr;
    }
    return m_assets.find(path)->second.get();
}

std::string ContentLibrary::mesh_problem(std::string_view path)
{
    if (m_assets.find(path) != m_assets.end())
        return {};
    if (auto it = m_mesh_failures.find(path); it != m_mesh_failures.end())
        return it->second;
    auto remember = [&](std::string problem) {
        m_mesh_failures.emplace(std::string(path), problem);
        return problem;
    };
    auto base = resource_file(path);
    if (!base)
        return remember("'" + std::string(path) + "' is not a mesh name (a built-in shape or a relative path inside the content folder)");
    std::error_code ec;
    std::filesystem::path file;
    for (std::string_view ext : Mesh::extensions) {
        auto candidate = std::filesystem::path(*base).replace_extension(ext);
        if (std::filesystem::is_regular_file(candidate, ec)) {
            file = candidate;
            break;
        }
    }
    if (!file.empty() && !inside_content(file))
        return remember("model '" + std::string(path) + "' (" + relative(file) + ") leads outside the content folder");
    if (file.empty())
        return remember("no model '" + std::string(path) + "' (" + relative(std::filesystem::path(*base).replace_extension(".glb")) + " or .gltf does not exist)");
    auto mesh = std::make_unique<Mesh>();
    if (std::string why = mesh->load_file(file, m_root / "resources"); !why.empty())
        return remember("model '" + std::string(path) + "' (" + relative(file) + "): " + why);
    mesh->set_origin(TypeRegistry::instance().find<Mesh>(), std::string(path));
    for (auto& warning : mesh->warnings())
        report({relative(file), "", "", "model '" + std::string(path) + "': " + warning});
    m_assets.emplace(std::string(path), std::move(mesh));
    return {};
}

Asset* ContentLibrary::load_mesh(std::string_view path)
{
    const bool known_failure = m_mesh_failures.find(path) != m_mesh_failures.end();
    if (std::string problem = mesh_problem(path); !problem.empty()) {
        if (!known_failure)
            report({"", "", "", std::move(problem)});
        return nullptr;
    }
    return m_assets.find(path)->second.get();
}

void ContentLibrary::check_sprites(GameObject& root, const std::string& file)
{
    auto walk = [&](auto& self, GameObject& object) -> void {
        for (Image* image : object.get_components<Image>()) {
            if (image->sprite().empty())
                continue;
            const std::string path = Sprite::path_for(image->sprite());
            auto png = resource_file(path);
            std::string problem = png ? sprite_problem(path, png->replace_extension(".png"))
                                      : "'" + image->sprite() + "' is not a sprite name (a relative path inside Sprites/)";
            if (!problem.empty())
                report({file, object.path(), "Image.sprite", std::move(problem)});
        }
        for (Transform* child : object.transform().children())
            self(self, child->game_object());
    };
    walk(walk, root);
}

namespace {

std::string clip_list(const std::vector<std::string>& names)
{
    if (names.empty())
        return "none";
    std::string out;
    for (auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::vector<std::string> clip_names(const Animation& a)
{
    std::vector<std::string> out;
    for (auto& c : a.clips)
        out.push_back(c.name);
    return out;
}

std::vector<std::string> state_names(const Animator& a)
{
    std::vector<std::string> out;
    for (auto& s : a.states)
        out.push_back(s.name);
    return out;
}

std::vector<std::string> clip_names(const Mesh& m)
{
    std::vector<std::string> out;
    for (auto& c : m.clips)
        out.push_back(c.name);
    return out;
}

bool has(const std::vector<std::string>& names, std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); }

} // namespace

void ContentLibrary::check_meshes(GameObject& root, const std::string& file)
{
    // The model of a renderer, loaded for the check; null for built-in shapes and
    // models that cannot be had (reported here against the renderer).
    auto model = [&](Renderer& renderer, bool report_problem) -> const Mesh* {
        if (renderer.mesh.empty() || Mesh::builtin(renderer.mesh))
            return nullptr;
        if (std::string problem = mesh_problem(renderer.mesh); !problem.empty()) {
            if (report_problem)
                report({file, renderer.game_object().path(), "Renderer.mesh", std::move(problem)});
            return nullptr;
        }
        return dynamic_cast<const Mesh*>(m_assets.find(renderer.mesh)->second.get());
    };

    auto walk = [&](auto& self, GameObject& object) -> void {
        for (Renderer* renderer : object.get_components<Renderer>()) {
            const Mesh* mesh = model(*renderer, true);
            if (!mesh || mesh->clips.empty())
                continue;
            // Every clip of the Animation that poses this model must be in it.
            if (const Animation* animation = object.get_component_in_parent<Animation>()) {
                const auto names = clip_names(*mesh);
                for (auto& c : animation->clips)
                    if (!has(names, c.name))
                        report({file, animation->game_object().path(), "Animation.clips",
                                "clip '" + c.name + "' is not in the model '" + renderer->mesh + "' of " + object.path() + " (its clips: " +
                                    clip_list(names) + ")"});
            }
        }
        for (Animation* animation : object.get_components<Animation>())
            if (!animation->clip.empty() && !has(clip_names(*animation), animation->clip))
                report({file, object.path(), "Animation.clip",
                        "no clip '" + animation->clip + "' among the Animation's clips (" + clip_list(clip_names(*animation)) + ")"});

        std::vector<ClipUse> uses;
        for (Component* component : object.get_components<Component>())
            list_clip_uses(*component, uses);
        if (!uses.empty()) {
            // What anything animating the object can play, for clips that are only named.
            std::vector<std::string> playable;
            bool animated = false;
            if (const Animation* a = object.get_component_in_parent<Animation>()) {
                animated = true;
                for (auto& n : clip_names(*a))
                    if (!has(playable, n))
                        playable.push_back(n);
            }
            for (const Animator* a : object.get_components_in_children<Animator>(true)) {
                animated = true;
                for (auto& n : state_names(*a))
                    if (!has(playable, n))
                        playable.push_back(n);
            }
            for (Renderer* r : object.get_components_in_children<Renderer>(true))
                if (const Mesh* m = model(*r, false); m && !m->clips.empty()) {
                    animated = true;
                    for (auto& n : clip_names(*m))
                        if (!has(playable, n))
                            playable.push_back(n);
                }
            for (auto& use : uses) {
                if (use.clip.empty())
                    continue;
                if (use.animation && !has(clip_names(*use.animation), use.clip))
                    report({file, object.path(), use.field,
                            "no clip '" + use.clip + "' in the Animation of " + use.animation->game_object().path() + " (its clips: " +
                                clip_list(clip_names(*use.animation)) + ")"});
                if (use.animator && !has(state_names(*use.animator), use.clip))
                    report({file, object.path(), use.field,
                            "no state '" + use.clip + "' in the Animator of " + use.animator->game_object().path() + " (its states: " +
                                clip_list(state_names(*use.animator)) + ")"});
                if (!use.animation && !use.animator && animated && !has(playable, use.clip))
                    report({file, object.path(), use.field,
                            "no clip or state '" + use.clip + "' that the object can play (it has: " + clip_list(playable) + ")"});
            }
        }
        for (Transform* child : object.transform().children())
            self(self, child->game_object());
    };
    walk(walk, root);
}

// ---------------------------------------------------------------------------
// Validation

std::vector<ContentError> ContentLibrary::check()
{
    std::vector<ContentError> errors;
    ErrorSink previous;
    std::set<std::string> previously_reported; // the check lists every problem, logged before or not
    {
        std::lock_guard lock(m_mutex);
        previous = m_sink;
        m_sink = [&errors](const ContentError& e) { errors.push_back(e); };
        previously_reported.swap(m_reported);
        for (auto& [path, templ] : m_templates)
            ContentBuilder::forget_decoded(templ->root);
    }
    Engine& engine = Engine::current();
    auto build_and_remove = [&](const ObjectDesc& desc, const std::string& file) {
        ContentBuilder builder(*this);
        GameObject* root = builder.create(desc, nullptr, file);
        builder.apply_fields();
        if (root) {
            check_sprites(*root, file);
            check_meshes(*root, file);
            engine.destroy_immediate(*root);
        }
    };

    for (auto& name : m_build_list) {
        auto data = parse_scene(name);
        if (!data)
            continue;
        auto& scene = static_cast<const ParsedScene&>(*data);
        ContentBuilder builder(*this);
        std::vector<Ref<GameObject>> roots;
        for (auto& desc : scene.m_roots)
            roots.emplace_back(builder.create(desc, nullptr, scene.m_file));
        builder.apply_fields();
        for (auto& r : roots)
            if (GameObject* o = r.get()) {
                check_sprites(*o, scene.m_file);
                check_meshes(*o, scene.m_file);
                engine.destroy_immediate(*o);
            }
    }

    std::error_code ec;
    auto resources = m_root / "resources";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(resources, ec))
        for (auto& entry : std::filesystem::recursive_directory_iterator(resources, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        if (!inside_content(file)) {
            report({relative(file), "", "", "leads outside the content folder (a symbolic link?) and is not read"});
            continue;
        }
        std::string path = file.lexically_relative(resources).replace_extension().generic_string();
        std::set<std::string> none;
        ContentParser parser(*this, relative(file), none);
        Json j;
        if (!parser.read_file(file, j))
            continue;
        if (j.is_object() && j.contains("asset")) {
            load_asset(path, std::type_index(typeid(Asset)));
        } else if (TemplateRef t = load_template(path)) {
            build_and_remove(t->root, t->file);
        }
    }

    std::lock_guard lock(m_mutex);
    m_sink = previous;
    m_reported.swap(previously_reported);
    return errors;
}

} // namespace engine
