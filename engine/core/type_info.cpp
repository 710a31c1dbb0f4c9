#include "engine/core/type_info.h"

#include <cassert>

namespace engine {

std::string_view arg_kind_name(ArgKind kind)
{
    switch (kind) {
    case ArgKind::None:
        return "none";
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::String:
        return "string";
    }
    return "?";
}

ArgKind arg_kind_of(const Arg& arg)
{
    switch (arg.index()) {
    case 1:
        return ArgKind::Int;
    case 2:
        return ArgKind::Float;
    case 3:
        return ArgKind::Bool;
    case 4:
        return ArgKind::String;
    default:
        return ArgKind::None;
    }
}

bool arg_convertible(ArgKind given, ArgKind wanted)
{
    if (given == wanted)
        return true;
    auto numeric = [](ArgKind k) { return k == ArgKind::Int || k == ArgKind::Float || k == ArgKind::Bool; };
    // A method without an argument ignores one given in content; one with an
    // argument gets the type's zero value when none is given, as buttons do.
    if (wanted == ArgKind::None || given == ArgKind::None)
        return true;
    return numeric(given) && numeric(wanted);
}

const TypeInfo* TypeInfo::base() const
{
    return m_base ? TypeRegistry::instance().find(*m_base) : nullptr;
}

const TypeInfo* TypeInfo::twin() const
{
    return m_twin ? TypeRegistry::instance().find(*m_twin) : nullptr;
}

const FieldInfo* TypeInfo::find_field(std::string_view name) const
{
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->m_fields)
            if (f.name == name)
                return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::find_method(std::string_view name) const
{
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& m : t->m_methods)
            if (m.name == name)
                return &m;
    return nullptr;
}

bool TypeInfo::is_a(const TypeInfo& other) const
{
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other)
            return true;
    return false;
}

bool TypeInfo::enum_value(std::string_view name, int64_t& value) const
{
    for (auto& [n, v] : m_enum_values)
        if (n == name) {
            value = v;
            return true;
        }
    return false;
}

TypeRegistry& TypeRegistry::instance()
{
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(std::string name, TypeKind kind, std::type_index type, TypeVisibility visibility)
{
    if (visibility == TypeVisibility::Internal) {
        // A shared base: found by its C++ type only.
        auto& info = m_internal.emplace_back(std::make_unique<TypeInfo>(std::move(name), kind, type, visibility));
        assert(!m_by_type.count(type) && "a class registered twice; one registration block per class");
        m_by_type[type] = info.get();
        return *info;
    }
    // Two registrations under one name are a programming error: content could not
    // tell them apart. Keep the first so the program still runs in release builds.
    if (auto it = m_by_name.find(name); it != m_by_name.end()) {
        assert(false && "type registered twice under one name; give each type its own content name");
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>(name, kind, type);
    TypeInfo& ref = *info;
    m_by_type[type] = info.get();
    m_by_name.emplace(std::move(name), std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const
{
    auto it = m_by_name.find(std::string(name));
    return it == m_by_name.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const
{
    auto it = m_by_type.find(type);
    return it == m_by_type.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const
{
    std::vector<const TypeInfo*> out;
    for (auto& [_, info] : m_by_name)
        out.push_back(info.get());
    return out;
}

} // namespace engine
