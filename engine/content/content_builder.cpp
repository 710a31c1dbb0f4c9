/*
 * Walks object descriptions depth first, making objects and components at once and queueing their
 * field values with the scope and path they belong to. Applying the queue decodes each
 * description's values if needed, then writes them through a context that resolves references in
 * the queued scope. Every template instance gets a scope of its own, so equal names in different
 * files or instances do not mix. The queue's order matters: a template's own values are queued
 * before the overrides of the instance, so the overrides are written last and win.
 */
#include "engine/content/content_builder.h"

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace engine {

namespace {

// Resolves references within one file and reports problems against one field. Made
// for every field value read, so it holds views only: the texts of a report are made
// when there is one.
class FieldContext final : public ContentContext {
public:
    FieldContext(ContentLibrary& library, const std::string& file, const std::vector<std::pair<std::string_view, GameObject*>>& roots,
                 const ContentBuilder& builder, int32_t path, const TypeInfo& type, std::string_view key)
        : m_library(library), m_file(file), m_roots(roots), m_builder(builder), m_path(path), m_type(type), m_key(key)
    {
    }

    // Splits the path at the first slash: "Canvas/Panel/Button" looks for "Panel/Button" below the
    // root "Canvas", while "Canvas" alone means the root itself. When several roots share the
    // name, the search goes on to the next one until the rest of the path is found.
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
        // The library's own reason is preferred; the general text covers a failure for which it
        // gave none.
        if (!t)
            error(missing.empty() ? "template '" + std::string(path) + "' cannot be used" : missing);
        return t;
    }

    void error(std::string message) override
    {
        m_library.report({m_file, m_builder.path_text(m_path), m_type.name() + "." + std::string(m_key), std::move(message)});
    }

private:
    ContentLibrary& m_library;
    const std::string& m_file;
    const std::vector<std::pair<std::string_view, GameObject*>>& m_roots;
    const ContentBuilder& m_builder;
    int32_t m_path;
    const TypeInfo& m_type;
    std::string_view m_key;
};

// The values an object description may set, on a new object or an instance's root.
void apply_object_values(const ObjectDesc& desc, GameObject& object)
{
    // Values the description does not set are left alone, so an instance keeps what its template
    // gave the root.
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

// Returns the node's index. Links are indexes rather than pointers because the vector may move its
// nodes as it grows.
int32_t ContentBuilder::add_path(int32_t parent, std::string_view name)
{
    m_paths.push_back({parent, name});
    return static_cast<int32_t>(m_paths.size() - 1);
}

std::string ContentBuilder::path_text(int32_t node) const
{
    // Collected from the node up to its root, so "Legs" comes before "Herd"; the loop below reads
    // them backwards to give "Herd/Legs".
    std::vector<std::string_view> names;
    for (; node >= 0; node = m_paths[static_cast<size_t>(node)].parent)
        names.push_back(m_paths[static_cast<size_t>(node)].name);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        out.append(out.empty() ? "" : "/").append(*it);
    return out;
}

GameObject* ContentBuilder::create(const ObjectDesc& desc, Transform* parent, const std::string& file)
{
    // Successive roots of the same file share one scope, which lets them refer to each other; a
    // different file name starts a new one.
    if (!m_top || *m_top->file != file) {
        m_scopes.push_back(std::make_unique<Scope>());
        m_top = m_scopes.back().get();
        m_top->file = &file;
    }
    return create_in(desc, parent, *m_top, -1, true);
}

GameObject* ContentBuilder::create_in(const ObjectDesc& desc, Transform* parent, Scope& scope, int32_t parent_path, bool scope_root)
{
    Engine& engine = Engine::current();
    const int32_t path = add_path(parent_path, desc.name);

    if (desc.instance_of) {
        m_scopes.push_back(std::make_unique<Scope>());
        // This reference survives nested instances adding to m_scopes, because the vector holds
        // pointers and the scopes themselves do not move.
        Scope& inner = *m_scopes.back();
        inner.file = &desc.instance_of->file;
        // The template's root starts a path of its own, so problems inside it are reported
        // relative to the template's file.
        GameObject* root = create_in(desc.instance_of->root, parent, inner, -1, true);
        // Uses the outer scope: references in the instance's overrides and added components name
        // objects of the file that places the instance, not of the template.
        apply_instance_values(desc, *root, scope, path);
        if (scope_root)
            scope.roots.emplace_back(desc.name, root);
        return root;
    }

    GameObject& object = engine.create_object(desc.name, parent, Activation::Deferred);
    apply_object_values(desc, object);
    // Only roots are listed; deeper objects are reached through their root's transform.
    if (scope_root)
        scope.roots.emplace_back(desc.name, &object);
    for (auto& c : desc.components) {
        Component* component = object.add_component(*c.type);
        if (!component) {
            m_library.report({*scope.file, path_text(path), c.type->name(), "cannot be created (abstract type?)"});
            continue;
        }
        component->set_enabled(c.enabled);
        // Only queued here, since a reference may name an object that has not been created yet.
        // The entry points into the description, which must therefore outlive the apply step.
        if (!c.fields.empty())
            m_pending.push_back({component, &c.fields, &scope, path});
    }
    object.transform().reserve_children(desc.children.size());
    for (auto& child : desc.children)
        create_in(child, &object.transform(), scope, path, false);
    return &object;
}

void ContentBuilder::apply_instance_values(const ObjectDesc& desc, GameObject& root, Scope& scope, int32_t path)
{
    // The root was created with the template's own name; the instance's name replaces it.
    root.set_name(desc.name);
    apply_object_values(desc, root);
    for (auto& o : desc.overrides) {
        Transform* t = o.path.empty() ? &root.transform() : root.transform().find(o.path);
        Component* component = t ? t->game_object().get_component(*o.type) : nullptr;
        if (!component) {
            m_library.report({*scope.file, path_text(path), "overrides",
                              "the template has no " + o.type->name() + " at '" + (o.path.empty() ? "(root)" : o.path) + "'"});
            continue;
        }
        // An override path such as "Body/Legs" becomes a single node, which still reads correctly
        // when the names are joined for a report.
        m_pending.push_back({component, &o.fields, &scope, o.path.empty() ? path : add_path(path, o.path)});
    }
    for (auto& c : desc.components) {
        Component* component = root.add_component(*c.type);
        if (!component)
            continue;
        component->set_enabled(c.enabled);
        if (!c.fields.empty())
            m_pending.push_back({component, &c.fields, &scope, path});
    }
    for (auto& child : desc.children)
        create_in(child, &root.transform(), scope, path, false);
}

// Fills the cache kept with the description. Unknown fields are reported and left out, so later
// builds that use the cache neither write nor report them.
void ContentBuilder::decode(const PendingFields& p, const TypeInfo& type)
{
    const FieldValues& values = *p.fields;
    values.decoded.clear();
    values.decoded.reserve(values.json.size());
    for (auto& [key, value] : values.json.items()) {
        FieldContext ctx(m_library, *p.scope->file, p.scope->roots, *this, p.path, type, key);
        const FieldInfo* field = type.find_field(key);
        if (!field) {
            ctx.error("unknown field");
            continue;
        }
        values.decoded.push_back({field, key, field->decode(value, ctx)});
    }
    values.decoded_for = &type;
}

void ContentBuilder::forget_decoded(const ObjectDesc& desc)
{
    auto forget = [](const FieldValues& values) {
        values.decoded.clear();
        // Must be reset together with the list: apply_fields looks only at this pointer, and would
        // otherwise take the emptied list as decoded and write nothing.
        values.decoded_for = nullptr;
    };
    for (auto& c : desc.components)
        forget(c.fields);
    for (auto& o : desc.overrides)
        forget(o.fields);
    for (auto& child : desc.children)
        forget_decoded(child);
}

void ContentBuilder::apply_fields()
{
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& p : pending) {
        const TypeInfo& type = *p.component->type_info();
        // Decodes on first use, and again when the cached values were made for another component
        // type.
        if (p.fields->decoded_for != &type)
            decode(p, type);
        for (const DecodedField& d : p.fields->decoded) {
            // The context is made from this entry's scope, not the one present at decoding, so two
            // instances sharing decoded values each resolve references to their own objects.
            FieldContext ctx(m_library, *p.scope->file, p.scope->roots, *this, p.path, type, d.key);
            d.value->apply(static_cast<Object*>(p.component), ctx);
        }
    }
    // Queued entries hold indexes into this list, so it can be emptied only after the last of them
    // is applied.
    m_paths.clear();
}

} // namespace engine
