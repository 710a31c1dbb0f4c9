/*
 * Turns content JSON into typed values: numbers, lists, references to objects and assets, event
 * bindings and whole records. read_record matches keys to reflected fields and lets each field
 * read its own value, which leads to the smaller readers and codecs here. They return false when a
 * value is refused and describe the problem to a ContentContext, which also resolves paths to
 * objects, assets and templates. PrefixedContext wraps another context so that a message tells
 * where in the content it arose.
 */
#include "engine/core/reflection.h"

#include "engine/json/json.h"

#include <cstdlib>

namespace engine {

ENGINE_REGISTER(Transform, "Transform") { }

namespace internal {

std::string json_kind(const Json& j)
{
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

std::string index_prefix(size_t index)
{
    std::string prefix = "[";
    prefix += std::to_string(index);
    prefix += "]: ";
    return prefix;
}

std::string quote(const Json& j) { return json::quote(j); }

// Leaves out untouched on failure, so the caller's earlier value stays.
bool read_number(const Json& j, double& out, ContentContext& ctx)
{
    if (!j.is_number()) {
        ctx.error("expected a number, got " + json_kind(j));
        return false;
    }
    const double v = j.get<double>();
    if (!std::isfinite(v)) {
        ctx.error("expected a finite number, got " + quote(j));
        return false;
    }
    out = v;
    return true;
}

// Returns the complaint instead of reporting it, empty when the value fits, so that read_floats
// can put the item's index in front. The range is checked on the double, before the cast: 1e39 is
// a finite double but lies outside what a float can hold.
std::string float_problem(const Json& j)
{
    if (!j.is_number())
        return "expected a number, got " + json_kind(j);
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return "expected a number from -3.4e38 to 3.4e38, got " + quote(j);
    return {};
}

bool read_float(const Json& j, float& out, ContentContext& ctx)
{
    if (std::string problem = float_problem(j); !problem.empty()) {
        ctx.error(std::move(problem));
        return false;
    }
    out = static_cast<float>(j.get<double>());
    return true;
}

void integer_error(const Json& j, const std::string& min, const std::string& max, ContentContext& ctx)
{
    ctx.error("expected a whole number from " + min + " to " + max + ", got " + quote(j));
}

// min, max and digits must describe the same integer type, such as digits = 31 with a max of
// 2147483647, because the floating-point branch checks digits alone. A number written as 3.0 is
// accepted as 3, while 3.5 is refused. On failure out is left as it was.
bool read_signed(const Json& j, int64_t& out, int64_t min, int64_t max, int digits, ContentContext& ctx)
{
    if (!j.is_number()) {
        ctx.error("expected a whole number, got " + json_kind(j));
        return false;
    }
    // Tested before the signed case because is_number_integer is true for unsigned values too, and
    // reading one above the int64_t range as signed would change its value.
    if (j.is_number_unsigned()) {
        if (const auto v = j.get<uint64_t>(); v <= static_cast<uint64_t>(max)) {
            out = static_cast<int64_t>(v);
            return true;
        }
    } else if (j.is_number_integer()) {
        if (const auto v = j.get<int64_t>(); v >= min && v <= max) {
            out = v;
            return true;
        }
    } else {
        // Exact bounds as doubles, [-2^digits, 2^digits); outside them (and for NaN)
        // a cast would be undefined.
        const double v = j.get<double>();
        // A power of two is exact as a double, where the largest int64_t is not:
        // 9223372036854775807 would round up to 2^63 and let that value through to the cast. Hence
        // the bound is 2^digits with a strict comparison.
        const double high = std::ldexp(1.0, digits);
        if (std::isfinite(v) && std::trunc(v) == v && v >= -high && v < high) {
            out = static_cast<int64_t>(v);
            return true;
        }
    }
    integer_error(j, std::to_string(min), std::to_string(max), ctx);
    return false;
}

bool read_unsigned(const Json& j, uint64_t& out, uint64_t max, int digits, ContentContext& ctx)
{
    if (!j.is_number()) {
        ctx.error("expected a whole number, got " + json_kind(j));
        return false;
    }
    if (j.is_number_unsigned()) {
        if (const auto v = j.get<uint64_t>(); v <= max) {
            out = v;
            return true;
        }
    } else if (j.is_number_integer()) {
        // The sign is tested before the cast, which would turn -1 into the largest uint64_t.
        if (const auto v = j.get<int64_t>(); v >= 0 && static_cast<uint64_t>(v) <= max) {
            out = static_cast<uint64_t>(v);
            return true;
        }
    } else {
        // [0, 2^digits), as above.
        const double v = j.get<double>();
        const double high = std::ldexp(1.0, digits);
        if (std::isfinite(v) && std::trunc(v) == v && v >= 0.0 && v < high) {
            out = static_cast<uint64_t>(v);
            return true;
        }
    }
    integer_error(j, "0", std::to_string(max), ctx);
    return false;
}

bool is_null(const Json& j) { return j.is_null(); }

bool is_number(const Json& j) { return j.is_number(); }

bool read_list_size(const Json& j, size_t& size, ContentContext& ctx)
{
    if (!j.is_array()) {
        ctx.error("expected a list, got " + json_kind(j));
        return false;
    }
    size = j.size();
    return true;
}

const Json& list_item(const Json& j, size_t index) { return j[index]; }

// Without a type there are no names to look up, so the value is refused with a general message.
bool read_enum_name(const Json& j, const TypeInfo* type, int64_t& out, ContentContext& ctx)
{
    if (j.is_string() && type && type->enum_value(j.get_ref<const std::string&>(), out))
        return true;
    ctx.error("expected a value of " + (type ? type->name() : std::string("the enumeration")) + ", got " + quote(j));
    return false;
}

// A JSON null is a valid "no asset": out is null and the result is true. Callers must therefore go
// by the result and not by out to tell an empty field from a failed one.
bool read_asset_reference(const Json& j, const std::type_index& type, Asset*& out, ContentContext& ctx)
{
    out = nullptr;
    if (j.is_null())
        return true;
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
        ctx.error("expected {\"asset\": \"path\"}, got " + quote(j));
        return false;
    }
    out = ctx.resolve_asset(j["asset"].get_ref<const std::string&>(), type);
    return out != nullptr;
}

// Writes items as it goes, so after a failure out may hold the first few new numbers: [1, 2, 1e39]
// stores 1 and 2, then reports "[2]: ..." and returns false. Read into a local array, as the Color
// codec does, when a half-changed value would matter. A wrong length is refused before anything is
// written.
bool read_floats(const Json& j, float* out, int count, ContentContext& ctx)
{
    if (!j.is_array() || static_cast<int>(j.size()) != count) {
        ctx.error("expected a list of " + std::to_string(count) + " numbers, got " + quote(j));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const Json& item = j[static_cast<size_t>(i)];
        if (!item.is_number()) {
            ctx.error("expected a list of " + std::to_string(count) + " numbers, got " + quote(j));
            return false;
        }
        if (std::string problem = float_problem(item); !problem.empty()) {
            ctx.error(index_prefix(static_cast<size_t>(i)) + problem);
            return false;
        }
        out[i] = static_cast<float>(item.get<double>());
    }
    return true;
}

// The way the value is written picks the alternative: 3 becomes an int, 3.0 a float and "3" a
// string. A null becomes std::monostate, which read_bindings treats the same as no argument at
// all.
bool read_arg(const Json& j, Arg& out, ContentContext& ctx)
{
    if (j.is_null()) {
        out = std::monostate{};
    } else if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer() || j.is_number_unsigned()) {
        int value = 0;
        if (!read_integer(j, value, ctx))
            return false;
        out = value;
    } else if (j.is_number_float()) {
        float value = 0.0f;
        if (!read_float(j, value, ctx))
            return false;
        out = value;
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        ctx.error("an argument is a number, a boolean or a string, got " + json_kind(j));
        return false;
    }
    return true;
}

// Splits at the first '#': "@Barn/Door#Hinge" asks for the path "Barn/Door" and sets
// component_type to "Hinge". Without a '#' component_type is not touched, so callers pass in an
// empty string.
GameObject* read_object_reference(const Json& j, std::string& component_type, ContentContext& ctx)
{
    if (!j.is_string() || j.get_ref<const std::string&>().empty() || j.get_ref<const std::string&>()[0] != '@') {
        ctx.error("expected a reference \"@Path/To/Object\", got " + quote(j));
        return nullptr;
    }
    std::string_view ref = j.get_ref<const std::string&>();
    ref.remove_prefix(1);
    std::string_view path = ref;
    if (auto hash = ref.find('#'); hash != std::string_view::npos) {
        path = ref.substr(0, hash);
        component_type = std::string(ref.substr(hash + 1));
    }
    return ctx.resolve_object(path);
}

GameObject* PrefixedContext::resolve_object(std::string_view path)
{
    return m_inner.resolve_object(path);
}

Asset* PrefixedContext::resolve_asset(std::string_view path, const std::type_index& type)
{
    return m_inner.resolve_asset(path, type);
}

TemplateRef PrefixedContext::resolve_template(std::string_view path)
{
    return m_inner.resolve_template(path);
}

void PrefixedContext::error(std::string message)
{
    // Nested contexts each add their part and pass the message outwards, so the outermost ends up
    // in front: "[2]: " inside "points: " reads "points: [2]: ...". The index is made into text
    // only here, when there is an error to report.
    if (m_element != no_element)
        m_inner.error(index_prefix(m_element) + message);
    else
        m_inner.error(std::string(m_prefix) + message);
}

// A Transform comes straight from the object, a type named in the reference is fetched and then
// cast to what the field wants, and otherwise the query searches by the field's type. Finding none
// is reported here, so callers need only pass the failure on.
Component* find_referenced_component(GameObject& object, const TypeInfo* named, const ComponentQuery& query, ContentContext& ctx)
{
    Component* found = nullptr;
    if (query.is_transform)
        found = &object.transform();
    else if (named)
        found = query.cast(object.get_component(*named));
    else
        found = query.find(object);
    if (!found) {
        const TypeInfo* want = TypeRegistry::instance().find(query.type);
        ctx.error(object.path() + " has no " + (want ? want->name() : std::string("component of the field's type")));
    }
    return found;
}

// Null clears the field and succeeds. For a Transform field a type name after '#' is ignored, not
// even looked up, since the object's transform is taken whatever it says.
bool read_component_reference(const Json& j, const ComponentQuery& query, Component*& out, ContentContext& ctx)
{
    out = nullptr;
    if (is_null(j))
        return true;
    std::string type_name;
    GameObject* o = read_object_reference(j, type_name, ctx);
    if (!o)
        return false;
    const TypeInfo* named = nullptr;
    if (!query.is_transform && !type_name.empty()) {
        named = TypeRegistry::instance().find(type_name);
        if (!named) {
            ctx.error("unknown component type '" + type_name + "'");
            return false;
        }
    }
    out = find_referenced_component(*o, named, query, ctx);
    return out != nullptr;
}

// Goes on after a bad field so that one load reports the problems of the whole record. Fields
// absent from the JSON keep the value they have in self, and after a false result self may already
// hold some of the new ones.
bool read_record(const TypeInfo& type, void* self, const Json& j, ContentContext& ctx)
{
    if (!j.is_object()) {
        ctx.error("expected an object with the fields of " + type.name() + ", got " + json_kind(j));
        return false;
    }
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        const FieldInfo* field = type.find_field(key);
        if (!field) {
            ctx.error("unknown field '" + key + "' of " + type.name());
            ok = false;
            continue;
        }
        PrefixedContext inner(ctx, key + ": ");
        // The read stands before ok so that an earlier failure does not short-circuit it; the
        // other way round, fields after the first bad one would be skipped.
        ok = field->read(self, value, inner) && ok;
    }
    return ok;
}

// Must pass before read_bindings indexes the entry and takes component and method as strings. For
// the target only presence is checked; read_object_reference judges its form.
bool binding_shape(const Json& b, ContentContext& ctx)
{
    if (b.is_object() && b.contains("target") && b.contains("component") && b.contains("method") && b["component"].is_string() &&
        b["method"].is_string())
        return true;
    ctx.error("a binding is {\"target\": \"@Path\", \"component\": \"Type\", \"method\": \"Name\"}, got " + quote(b));
    return false;
}

// Bad entries are reported and left out while the good ones are still stored, so a false result
// can come with a usable, shorter list. If the JSON is no list at all, out keeps its old bindings.
// dynamic_arg is the kind of argument assumed for bindings that give none of their own.
bool read_bindings(std::vector<EventBinding>& out, const Json& j, ArgKind dynamic_arg, ContentContext& ctx)
{
    if (!j.is_array()) {
        ctx.error("expected a list of bindings, got " + json_kind(j));
        return false;
    }
    std::vector<EventBinding> bindings;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        PrefixedContext inner(ctx, PrefixedContext::Element{i});
        const Json& b = j[i];
        if (!binding_shape(b, inner)) {
            ok = false;
            continue;
        }
        EventBinding binding;
        // A type after '#' in the target has no effect; the "component" key names it.
        std::string unused;
        GameObject* target = read_object_reference(b["target"], unused, inner);
        if (!target) {
            ok = false;
            continue;
        }
        binding.target = target;
        std::string type_name = b["component"].get<std::string>();
        binding.component = TypeRegistry::instance().find(type_name);
        // The registry holds types of other kinds too, so a known name is not enough.
        if (!binding.component || binding.component->kind() != TypeKind::Component) {
            inner.error("unknown component type '" + type_name + "'");
            ok = false;
            continue;
        }
        std::string method_name = b["method"].get<std::string>();
        binding.method = binding.component->find_method(method_name);
        if (!binding.method) {
            inner.error(type_name + " has no method '" + method_name + "'");
            ok = false;
            continue;
        }
        if (b.contains("arg") && !read_arg(b["arg"], binding.arg, inner)) {
            ok = false;
            continue;
        }
        // Index 0 is std::monostate, meaning the binding has no argument or a null one, and then
        // the event's kind must suit the method. With "arg": 5 the kind of that int is checked
        // instead, whatever the event passes.
        ArgKind given = binding.arg.index() == 0 ? dynamic_arg : arg_kind_of(binding.arg);
        if (!arg_convertible(given, binding.method->arg)) {
            inner.error(type_name + "." + method_name + " takes " + std::string(arg_kind_name(binding.method->arg)) + ", the binding gives " +
                        std::string(arg_kind_name(given)));
            ok = false;
            continue;
        }
        binding.source = target->path() + " " + type_name + "." + method_name;
        bindings.push_back(std::move(binding));
    }
    out = std::move(bindings);
    return ok;
}

} // namespace internal

// Only true and false count; 0 and 1 are refused as numbers.
bool FieldCodec<bool>::read(bool& out, const Json& j, ContentContext& ctx)
{
    if (!j.is_boolean()) {
        ctx.error("expected true or false, got " + internal::json_kind(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool FieldCodec<std::string>::read(std::string& out, const Json& j, ContentContext& ctx)
{
    if (!j.is_string()) {
        ctx.error("expected a string, got " + internal::json_kind(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// Null empties the reference and succeeds, whereas a path that resolves to nothing returns false
// with out already set to that empty result.
bool FieldCodec<TemplateRef>::read(TemplateRef& out, const Json& j, ContentContext& ctx)
{
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_object() || !j.contains("template") || !j["template"].is_string()) {
        ctx.error("expected {\"template\": \"path\"}, got " + internal::quote(j));
        return false;
    }
    out = ctx.resolve_template(j["template"].get<std::string>());
    return out != nullptr;
}

bool FieldCodec<Color>::read(Color& out, const Json& j, ContentContext& ctx)
{
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            // Parsing must have reached the end of the string: "#ff80zz" stops at the first z and
            // falls through to the error.
            if (end && *end == '\0') {
                // Six digits get a full alpha byte, so both forms unpack alike: "#ff8000" becomes
                // 0xff8000ff, which gives red 1, green 128/255, blue 0 and alpha 1.
                if (s.size() == 7)
                    v = (v << 8) | 0xff;
                out = {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
                return true;
            }
        }
        ctx.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + internal::quote(j));
        return false;
    }
    // Starting from ones makes a list of three numbers opaque. Anything else that is not a string
    // goes to the four-number read, whose message then covers wrong kinds and lengths; out is set
    // only after a full read.
    float c[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (!internal::read_floats(j, c, 3, ctx))
            return false;
    } else if (!internal::read_floats(j, c, 4, ctx)) {
        return false;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

} // namespace engine
