#include "engine/content/content_builder.h"

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace engine {

namespace {

// Resolves references within one file and reports problems against one field.
class FieldContext final : public ContentContext {
public:
    FieldContext(ContentLibrary& library, const std::string& file, const std::vector<std::pair<std::string, GameObject*>>& roots,
                 std::string object_path, std::string field)
        : m_library(library), m_file(file), m_roots(roots), m_object_path(std::move(object_path)), m_field(std::move(field))
    {
    }

    GameObject* resolve_object(std::string_view path) override
    {
        std::string_view head = path.substr(0, path.find('/'));
        std::string_view rest = head.size() < path.size() ? path.substr(head.size() + 1) : std::string_view{};
        for (auto& [name, object] : m_roots) {
            if (name != head)
                continue;
            Transform* t = rest.empty() ? &object->transform() : object->transform().find(rest);
            if (t)
                return &t->game_object();
        }
        error("no object '" + std::string(path) + "' in this file");
        return nullptr;
    }

    Asset* resolve_asset(std::string_view path, const std::type_index& type) override
    {
        Asset* asset = m_library.load_asset(path, type);
        if (!asset)
            error("no data asset '" + std::string(path) + "' of the field's type");
        return asset;
    }

    TemplateRef resolve_template(std::string_view path) override
    {
        std::string missing;
        TemplateRef t = m_library.load_template_unreported(path, missing);
        if (!t)
            error(missing.empty() ? "template '" + std::string(path) + "' cannot be used" : missing);
        return t;
    }

    void error(std::string message) override { m_library.report({m_file, m_object_path, m_field, std::move(message)}); }

private:
    ContentLibrary& m_library;
    const std::string& m_file;
    const std::vector<std::pair<std::string, GameObject*>>& m_roots;
    std::string m_object_path;
    std::string m_field;
};

// The values an object description may set, on a new object or an instance's root.
void apply_object_values(const ObjectDesc& desc, GameObject& object)
{
    if (desc.tag)
        object.set_tag(*desc.tag);
    if (desc.layer)
        object.set_layer(*desc.layer);
    if (desc.active)
        object.set_active(*desc.active);
    if (desc.position)
        object.transform().set_local_position(*desc.position);
    if (desc.rotation)
        object.transform().set_local_rotation(*desc.rotation);
    if (desc.scale)
        object.transform().set_local_scale(*desc.scale);
}

} // namespace

GameObject* ContentBuilder::create(const ObjectDesc& desc, Transform* parent, const std::string& file)
{
    if (!m_top || m_top->file != file) {
        m_top = std::make_shared<Scope>();
        m_top->file = file;
    }
    return create_in(desc, parent, m_top, "", true);
}

GameObject* ContentBuilder::create_in(const ObjectDesc& desc, Transform* parent, const std::shared_ptr<Scope>& scope,
                                      const std::string& parent_path, bool scope_root)
{
    Engine& engine = Engine::current();
    const std::string path = parent_path.empty() ? desc.name : parent_path + "/" + desc.name;

    if (desc.instance_of) {
        auto inner = std::make_shared<Scope>();
        inner->file = desc.instance_of->file;
        GameObject* root = create_in(desc.instance_of->root, parent, inner, "", true);
        apply_instance_values(desc, *root, scope, path);
        if (scope_root)
            scope->roots.emplace_back(desc.name, root);
        return root;
    }

    GameObject& object = engine.create_object(desc.name, parent, Activation::Deferred);
    apply_object_values(desc, object);
    if (scope_root)
        scope->roots.emplace_back(desc.name, &object);
    for (auto& c : desc.components) {
        Component* component = object.add_component(*c.type);
        if (!component) {
            m_library.report({scope->file, path, c.type->name(), "cannot be created (abstract type?)"});
            continue;
        }
        component->set_enabled(c.enabled);
        m_pending.push_back({component, &c.fields, scope, path});
    }
    for (auto& child : desc.children)
        create_in(child, &object.transform(), scope, path, false);
    return &object;
}

void ContentBuilder::apply_instance_values(const ObjectDesc& desc, GameObject& root, const std::shared_ptr<Scope>& scope,
                                           const std::string& path)
{
    root.set_name(desc.name);
    apply_object_values(desc, root);
    for (auto& o : desc.overrides) {
        Transform* t = o.path.empty() ? &root.transform() : root.transform().find(o.path);
        Component* component = t ? t->game_object().get_component(*o.type) : nullptr;
        if (!component) {
            m_library.report({scope->file, path, "overrides",
                              "the template has no " + o.type->name() + " at '" + (o.path.empty() ? "(root)" : o.path) + "'"});
            continue;
        }
        m_pending.push_back({component, &o.fields, scope, path + (o.path.empty() ? "" : "/" + o.path)});
    }
    for (auto& c : desc.components) {
        Component* component = root.add_component(*c.type);
        if (!component)
            continue;
        component->set_enabled(c.enabled);
        m_pending.push_back({component, &c.fields, scope, path});
    }
    for (auto& child : desc.children)
        create_in(child, &root.transform(), scope, path, false);
}

void ContentBuilder::apply_fields()
{
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& p : pending) {
        const TypeInfo* type = p.component->type_info();
        for (auto& [key, value] : p.fields->items()) {
            std::string field_name = type->name() + "." + key;
            const FieldInfo* field = type->find_field(key);
            FieldContext ctx(m_library, p.scope->file, p.scope->roots, p.object_path, field_name);
            if (!field) {
                ctx.error("unknown field");
                continue;
            }
            field->read(static_cast<Object*>(p.component), value, ctx);
        }
    }
}

} // namespace engine
