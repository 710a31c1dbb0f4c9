/*
 * Turns JSON from content into field values in two stages. The decode functions check the JSON and
 * look up types and methods, keeping scene objects as paths; the apply functions then resolve
 * those paths through a context and write the result. Errors go to the context as messages,
 * wrapped so that nested values carry a prefix, and a bad list entry or record field is skipped
 * while its siblings go on.
 */
#include "engine/core/field_value.h"

#include "engine/json/json.h"

namespace engine::internal {

GameObject* DecodingContext::resolve_object(std::string_view)
{
    // No object is looked up while decoding. The flag records that the value asked for one, so the
    // null returned here says nothing about whether the object exists.
    m_needs_objects = true;
    return nullptr;
}

Asset* DecodingContext::resolve_asset(std::string_view path, const std::type_index& type)
{
    return m_inner.resolve_asset(path, type);
}

TemplateRef DecodingContext::resolve_template(std::string_view path)
{
    return m_inner.resolve_template(path);
}

void DecodingContext::error(std::string message)
{
    m_errors.push_back(std::move(message));
}

void DecodingContext::flush()
{
    // Passes the held messages on in the order they came, then empties the list so that a second
    // flush does not repeat them.
    for (auto& e : m_errors)
        m_inner.error(std::move(e));
    m_errors.clear();
}

bool apply_component_reference(const DecodedReference& d, const ComponentQuery& query, Component*& out, ContentContext& ctx)
{
    out = nullptr;
    // An explicit null succeeds and leaves `out` null. A reference that failed to decode returns
    // false without a message, as decode_reference has already reported it.
    if (d.kind != DecodedReference::Kind::Path)
        return d.kind == DecodedReference::Kind::Null;
    GameObject* o = ctx.resolve_object(d.path);
    if (!o)
        return false;
    out = find_referenced_component(*o, d.type, query, ctx);
    return out != nullptr;
}

template struct FieldOps<bool>;
template struct FieldOps<int>;
template struct FieldOps<float>;
template struct FieldOps<std::string>;
template struct FieldOps<Color>;
template struct FieldOps<glm::vec2>;
template struct FieldOps<glm::vec3>;
template struct FieldOps<glm::vec4>;
template struct FieldOps<glm::quat>;
template struct FieldOps<Ref<GameObject>>;
template struct FieldOps<Ref<Transform>>;
template struct FieldOps<TemplateRef>;
template struct FieldOps<Event>;
template struct FieldOps<std::vector<int>>;
template struct FieldOps<std::vector<float>>;
template struct FieldOps<std::vector<std::string>>;
template struct FieldOps<std::vector<glm::vec3>>;
template struct FieldOps<std::vector<Ref<GameObject>>>;
template struct FieldOps<std::vector<Ref<Transform>>>;
template struct FieldOps<std::vector<TemplateRef>>;

bool decode_object_reference(const Json& j, std::string& path, std::string& type_name, ContentContext& ctx)
{
    if (!j.is_string() || j.get_ref<const std::string&>().empty() || j.get_ref<const std::string&>()[0] != '@') {
        ctx.error("expected a reference \"@Path/To/Object\", got " + quote(j));
        return false;
    }
    std::string_view ref = j.get_ref<const std::string&>();
    ref.remove_prefix(1);
    // "@Canvas/Panel#Button" gives the path "Canvas/Panel" and the type name "Button". Without a
    // '#', `hash` is npos, so substr takes the whole rest as the path and the type name is empty.
    const size_t hash = ref.find('#');
    path = std::string(ref.substr(0, hash));
    type_name = hash == std::string_view::npos ? std::string() : std::string(ref.substr(hash + 1));
    return true;
}

void decode_reference(DecodedReference& out, const Json& j, bool component, ContentContext& ctx)
{
    // The kind is set only on success, so an early return leaves the default one. Go by the kind,
    // not the path: after an unknown component type the path is already filled in.
    out = {};
    if (j.is_null()) {
        out.kind = DecodedReference::Kind::Null;
        return;
    }
    std::string type_name;
    if (!decode_object_reference(j, out.path, type_name, ctx))
        return;
    // An object field ignores a type after '#'; a component field looks it up once.
    if (component && !type_name.empty()) {
        out.type = TypeRegistry::instance().find(type_name);
        if (!out.type) {
            ctx.error("unknown component type '" + type_name + "'");
            return;
        }
    }
    out.kind = DecodedReference::Kind::Path;
}

void decode_bindings(std::vector<DecodedBinding>& out, const Json& j, ArgKind dynamic_arg, ContentContext& ctx)
{
    out.clear();
    if (!j.is_array()) {
        ctx.error("expected a list of bindings, got " + json_kind(j));
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        PrefixedContext inner(ctx, PrefixedContext::Element{i});
        const Json& b = j[i];
        // The string reads of "component" and "method" below do no checking of their own, so the
        // shape has to be checked first.
        if (!binding_shape(b, inner))
            continue;
        DecodedBinding binding;
        std::string unused;
        if (!decode_object_reference(b["target"], binding.target, unused, inner))
            continue;
        const std::string& type_name = b["component"].get_ref<const std::string&>();
        binding.component = TypeRegistry::instance().find(type_name);
        if (!binding.component || binding.component->kind() != TypeKind::Component) {
            inner.error("unknown component type '" + type_name + "'");
            continue;
        }
        const std::string& method_name = b["method"].get_ref<const std::string&>();
        binding.method = binding.component->find_method(method_name);
        if (!binding.method) {
            inner.error(type_name + " has no method '" + method_name + "'");
            continue;
        }
        if (b.contains("arg") && !read_arg(b["arg"], binding.arg, inner))
            continue;
        // Without an "arg", binding.arg stays at index 0, for which ValueEvent::invoke substitutes
        // the event's value. The kind of that value must then suit the method; otherwise the fixed
        // argument's kind must.
        ArgKind given = binding.arg.index() == 0 ? dynamic_arg : arg_kind_of(binding.arg);
        if (!arg_convertible(given, binding.method->arg)) {
            inner.error(type_name + "." + method_name + " takes " + std::string(arg_kind_name(binding.method->arg)) + ", the binding gives " +
                        std::string(arg_kind_name(given)));
            continue;
        }
        binding.source_suffix = " " + type_name + "." + method_name;
        out.push_back(std::move(binding));
    }
}

bool apply_bindings(std::vector<EventBinding>& out, const std::vector<DecodedBinding>& decoded, ContentContext& ctx)
{
    // The list is built aside and replaces `out` in one move, dropping the earlier bindings. One
    // whose target is missing is left out and makes the result false, but the others are still
    // installed.
    std::vector<EventBinding> bindings;
    bindings.reserve(decoded.size());
    bool ok = true;
    for (size_t i = 0; i < decoded.size(); ++i) {
        const DecodedBinding& d = decoded[i];
        GameObject* target = ctx.resolve_object(d.target);
        if (!target) {
            ok = false;
            continue;
        }
        EventBinding& binding = bindings.emplace_back();
        binding.target = target;
        binding.component = d.component;
        binding.method = d.method;
        binding.arg = d.arg;
        // A target whose path() is "Hall/Gate" with the suffix " Door.open" gives "Hall/Gate
        // Door.open" in log lines.
        binding.source = target->path() + d.source_suffix;
    }
    out = std::move(bindings);
    return ok;
}

void decode_record(DecodedRecord& out, const TypeInfo* type, const Json& j, ContentContext& ctx)
{
    out = {};
    if (!type) {
        ctx.error("the field's type is not registered for content");
        return;
    }
    if (!j.is_object()) {
        ctx.error("expected an object with the fields of " + type->name() + ", got " + json_kind(j));
        return;
    }
    // Means only that the type and the JSON shape are right. Unknown fields are reported below
    // without clearing it, so the known ones can still be applied.
    out.ok = true;
    for (auto& [key, value] : j.items()) {
        const FieldInfo* field = type->find_field(key);
        if (!field) {
            ctx.error("unknown field '" + key + "' of " + type->name());
            continue;
        }
        PrefixedContext inner(ctx, key + ": ");
        // The prefix is stored beside the value so that errors found in apply_record name the
        // field just as decoding errors do.
        out.fields.emplace_back(key + ": ", field->decode(value, inner));
    }
}

bool apply_record(void* self, const DecodedRecord& record, ContentContext& ctx)
{
    if (!record.ok)
        return false;
    bool ok = true;
    for (auto& [prefix, value] : record.fields) {
        PrefixedContext inner(ctx, PrefixedContext::Kept{prefix});
        // The apply call must stay left of &&, or the first failure would skip the remaining
        // fields. With results true, false, true, all three are applied and the record returns
        // false.
        ok = value->apply(self, inner) && ok;
    }
    return ok;
}

} // namespace engine::internal
