// Data assets: JSON records, sprites (PNG) and models (glTF), each loaded once and kept.
#include "engine/content/content_library.h"

#include "engine/content/content_parser.h"
#include "engine/core/reflection.h"
#include "engine/media/image_file.h"
#include "engine/media/mesh.h"
#include "engine/ui/sprite.h"

namespace engine {

// Finds or loads an asset by path and hands out a raw pointer, while m_assets owns the object
// under that path. A request first tries this cache, then goes by the wanted type to load_mesh or
// load_sprite, or else reads a JSON record, creates its object through reflection and fills its
// fields. Sprites and meshes are loaded by sprite_problem and mesh_problem, which return the
// reason for a failure as text so that each caller can report it in its own context. An empty text
// means that the path is now in m_assets.
Asset* ContentLibrary::load_asset(std::string_view path, std::type_index type)
{
    // Null when the type is not registered; the type checks below are then skipped.
    const TypeInfo* wanted = TypeRegistry::instance().find(type);
    // The key is the path alone, so one path holds one asset whatever type is asked for. With
    // "Sprites/pause" cached as a Sprite, a later request for it as a Mesh is reported and gets
    // null.
    if (auto it = m_assets.find(path); it != m_assets.end()) {
        Asset* a = it->second.get();
        if (wanted && a->type_info() && !a->type_info()->is_a(*wanted)) {
            report({relative(*resource_file(path)), "", "", "is a " + a->type_info()->name() + ", not a " + wanted->name()});
            return nullptr;
        }
        return a;
    }
    // Meshes branch off before the JSON path is built, because mesh_problem does its own path
    // check and tries several extensions.
    if (wanted && wanted->type() == std::type_index(typeid(Mesh)))
        return load_mesh(path);
    auto file = resource_file(path);
    if (!file) {
        report({"", "", "", "resource path '" + std::string(path) + "' is not allowed (relative paths inside the content folder only, links included)"});
        return nullptr;
    }
    // Sprites are PNG files beside the JSON assets: "Sprites/pause" is Sprites/pause.png.
    const bool sprite_wanted = wanted && wanted->type() == std::type_index(typeid(Sprite));
    // Only the final ".json" is replaced, so a dot inside the name survives: "a.b" becomes
    // a.b.png. A request for a Sprite takes the PNG even if a JSON file of that name exists; other
    // requests turn to it only when there is no JSON file.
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
    // Checked before anything is created or cached, so a request with the wrong type leaves the
    // path free for a later one with the right type.
    if (wanted && !info->is_a(*wanted)) {
        report({rel, "", "asset", "is a " + type_name + ", not a " + wanted->name()});
        return nullptr;
    }
    // The object arrives owned as an Object and must end up owned as an Asset. If the cast fails,
    // created still owns it and deletes it; otherwise ownership moves to owned.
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
    // A bad field does not undo the load: it is reported, the remaining fields are still read, and
    // the asset stays cached and is returned. The raw pointer is still good here because only the
    // ownership moved into the map.
    if (auto it = j.find("fields"); it != j.end()) {
        const std::vector<std::pair<std::string, GameObject*>> no_objects;
        // Lets field readers load what a value refers to, by calling back into the library while
        // this asset is half read. If A refers to B and B to A, B gets the cached A, whose later
        // fields may not be filled yet.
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
                // Errors name the type and the key: for the key "speed" in an asset of type "Door"
                // the field is "Door.speed".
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

// Loads the sprite as a side effect of looking for a problem. Failures are not kept, so the next
// call tries the file again.
std::string ContentLibrary::sprite_problem(std::string_view path, const std::filesystem::path& file)
{
    if (auto it = m_assets.find(path); it != m_assets.end())
        return {};
    const std::string rel = relative(file);
    // Messages use the name without the sprite folder; the cache key keeps the full path.
    std::string_view name = path;
    if (name.substr(0, Sprite::folder.size()) == Sprite::folder)
        name.remove_prefix(Sprite::folder.size());
    std::error_code ec;
    // Callers passed the .json path through resource_file, but the PNG is a different file and can
    // be a link of its own.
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
    // No null check is needed: an empty problem means the entry exists.
    return m_assets.find(path)->second.get();
}

// Unlike sprites, a failed mesh is remembered, and later calls return the same text without going
// to the disk.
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
    // The first extension with a regular file wins, so the order of Mesh::extensions decides when
    // a model exists in several formats.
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
    // Warnings do not stop the load. They are reported once, since later calls return from the
    // cache check at the top.
    for (auto& warning : mesh->warnings())
        report({relative(file), "", "", "model '" + std::string(path) + "': " + warning});
    m_assets.emplace(std::string(path), std::move(mesh));
    return {};
}

Asset* ContentLibrary::load_mesh(std::string_view path)
{
    // Must be read before mesh_problem runs, because that call records new failures. Read
    // afterwards, a first failure would look known and would not be reported.
    const bool known_failure = m_mesh_failures.find(path) != m_mesh_failures.end();
    if (std::string problem = mesh_problem(path); !problem.empty()) {
        if (!known_failure)
            report({"", "", "", std::move(problem)});
        return nullptr;
    }
    return m_assets.find(path)->second.get();
}

} // namespace engine
