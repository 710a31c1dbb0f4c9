#pragma once
// Run-time type information for everything content can name: components, data assets,
// records (plain structs nested in fields), and enumerations. Types register once,
// next to their definition, with ENGINE_REGISTER / ENGINE_ENUM (reflection.h).

#include "engine/core/object.h"

// Only the declaration of the JSON value: readers that look inside a value include
// <nlohmann/json.hpp> themselves, so components do not compile the library.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

using Json = nlohmann::json;

class Object;
class GameObject;
class Asset;
class Template;
// A field holding a template ({"template": "Menus/Gameover"}); shared by every holder.
using TemplateRef = std::shared_ptr<const Template>;
class ContentContext; // engine/core/content_context.h: the loader's side of a field read

// The one optional argument of a method called by name (delayed call, button,
// event, message). Numbers convert between int, float and bool; strings do not.
using Arg = std::variant<std::monostate, int, float, bool, std::string>;

enum class ArgKind { None, Int, Float, Bool, String };

std::string_view arg_kind_name(ArgKind kind);
ArgKind arg_kind_of(const Arg& arg);
// Whether an argument of `given` can be passed where `wanted` is expected.
bool arg_convertible(ArgKind given, ArgKind wanted);

struct FieldInfo {
    std::string name;
    // Reads the JSON value into the field of `self`. `self` is the `Object*` for
    // components and assets, the struct's own address for records. Returns false
    // after reporting through the context (which resolves references and knows
    // the file, object and field being read) when the value does not fit.
    std::function<bool(void* self, const Json& value, ContentContext& ctx)> read;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Calls the method on `self` (which must be of the owning type). The argument has
    // already been checked with `arg_convertible`.
    std::function<void(Object& self, const Arg& arg)> call;
};

enum class TypeKind { Component, Asset, Record, Enum };

class TypeInfo {
public:
    TypeInfo(std::string name, TypeKind kind, std::type_index type) : m_name(std::move(name)), m_kind(kind), m_type(type) { }

    const std::string& name() const { return m_name; }
    TypeKind kind() const { return m_kind; }
    std::type_index type() const { return m_type; }
    const TypeInfo* base() const;

    // Fields and methods are looked up on this type, then on its reflected bases.
    const FieldInfo* find_field(std::string_view name) const;
    const MethodInfo* find_method(std::string_view name) const;
    bool is_a(const TypeInfo& other) const;

    // Components and assets: a new default instance (components are not yet attached).
    std::unique_ptr<Object> create() const { return m_factory ? m_factory() : nullptr; }

    // Enumerations: value by name, and name by value.
    bool enum_value(std::string_view name, int64_t& value) const;
    const std::vector<std::pair<std::string, int64_t>>& enum_values() const { return m_enum_values; }

    const std::vector<FieldInfo>& fields() const { return m_fields; }
    const std::vector<MethodInfo>& methods() const { return m_methods; }

    // Registration only (TypeBuilder).
    void add_field(FieldInfo field) { m_fields.push_back(std::move(field)); }
    void add_method(MethodInfo method) { m_methods.push_back(std::move(method)); }
    void set_factory(std::function<std::unique_ptr<Object>()> factory) { m_factory = std::move(factory); }
    void set_base(std::type_index base) { m_base = base; }
    void add_enum_value(std::string name, int64_t value) { m_enum_values.emplace_back(std::move(name), value); }

private:
    std::string m_name;
    TypeKind m_kind;
    std::type_index m_type;
    std::optional<std::type_index> m_base;
    std::vector<FieldInfo> m_fields;
    std::vector<MethodInfo> m_methods;
    std::vector<std::pair<std::string, int64_t>> m_enum_values;
    std::function<std::unique_ptr<Object>()> m_factory;
};

// All registered types, by content name and by C++ type. Filled during static
// initialisation, read-only afterwards.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    TypeInfo& add(std::string name, TypeKind kind, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* find() const
    {
        return find(std::type_index(typeid(T)));
    }
    std::vector<const TypeInfo*> all() const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> m_by_name;
    std::unordered_map<std::type_index, TypeInfo*> m_by_type;
};

} // namespace engine
