#pragma once
// Run-time type information for everything content can name: components, data assets,
// records (plain structs nested in fields), and enumerations. Types register once,
// next to their definition, with ENGINE_REGISTER / ENGINE_REGISTER_TWINS /
// ENGINE_ENUM (reflection.h). Shared bases register with ENGINE_REGISTER_BASE: their
// derived types inherit what they declare, but content cannot name them.

#include "engine/core/object.h"

// Only the declaration of the JSON value: readers that look inside a value include
// <nlohmann/json.hpp> themselves, so components do not compile the library.
#include <nlohmann/json_fwd.hpp>

#include <atomic>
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
class FieldValue;     // engine/core/field_value.h: a field's value decoded once, written many times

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
    // Decodes the JSON value once into a value that can be written into any number
    // of objects (field_value.h), reporting through the context what is wrong with it.
    std::function<std::unique_ptr<const FieldValue>(const Json& value, ContentContext& ctx)> decode;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Calls the method on `self` (which must be of the owning type). The argument has
    // already been checked with `arg_convertible`.
    std::function<void(Object& self, const Arg& arg)> call;
};

enum class TypeKind { Component, Asset, Record, Enum };

// Who may name a type: content (by its content name), or only the code of the types
// derived from it (a shared base; it is never listed).
enum class TypeVisibility { Content, Internal };

class TypeInfo {
public:
    TypeInfo(std::string name, TypeKind kind, std::type_index type, TypeVisibility visibility = TypeVisibility::Content)
        : m_name(std::move(name)), m_kind(kind), m_type(type), m_visibility(visibility)
    {
    }
    ~TypeInfo();
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    // The content name; for an internal base, the name its registration gives it,
    // used only in messages.
    const std::string& name() const { return m_name; }
    TypeKind kind() const { return m_kind; }
    std::type_index type() const { return m_type; }
    bool internal() const { return m_visibility == TypeVisibility::Internal; }
    const TypeInfo* base() const;
    // The other class of a twin pair ("X" for "SniperMode.X" and back); null otherwise.
    const TypeInfo* twin() const;

    // Fields and methods are looked up on this type, then on its reflected bases.
    const FieldInfo* find_field(std::string_view name) const;
    const MethodInfo* find_method(std::string_view name) const;
    bool is_a(const TypeInfo& other) const;

    // Components and assets: a new default instance (components are not yet attached).
    std::unique_ptr<Object> create() const { return m_factory ? m_factory() : nullptr; }

    // Enumerations: value by name, and name by value.
    bool enum_value(std::string_view name, int64_t& value) const;
    const std::vector<std::pair<std::string, int64_t>>& enum_values() const { return m_enum_values; }

    // Declared on this type itself (see `find_field` / `find_method` for inherited ones).
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    const std::vector<MethodInfo>& methods() const { return m_methods; }
    // Names of the run-wide static fields the class declares (reset for each test).
    const std::vector<std::string>& statics() const { return m_statics; }

    // Registration only (TypeBuilder). Out of line: every registration block calls
    // them, and their vector growth is compiled once here instead of in each.
    void add_field(FieldInfo field);
    void add_method(MethodInfo method);
    void add_static(std::string name);
    void set_factory(std::function<std::unique_ptr<Object>()> factory);
    void set_base(std::type_index base);
    void set_twin(std::type_index twin);
    void add_enum_value(std::string name, int64_t value);

private:
    std::string m_name;
    TypeKind m_kind;
    std::type_index m_type;
    TypeVisibility m_visibility;
    std::optional<std::type_index> m_base;
    // The base's description, found on first use (the registry is complete by then):
    // every field and method lookup walks the bases, and a lookup of the base by its
    // C++ type hashes the type's name.
    mutable std::atomic<const TypeInfo*> m_base_info{nullptr};
    // Every method callable on this type, its own first and then its bases', with
    // the head of each name packed into a word for a quick compare; made on the
    // first lookup once the bases are registered (type_info.cpp).
    struct MethodIndex;
    mutable std::atomic<const MethodIndex*> m_method_index{nullptr};
    const MethodIndex* method_index() const;
    std::optional<std::type_index> m_twin;
    std::vector<FieldInfo> m_fields;
    std::vector<MethodInfo> m_methods;
    std::vector<std::string> m_statics;
    std::vector<std::pair<std::string, int64_t>> m_enum_values;
    std::function<std::unique_ptr<Object>()> m_factory;
};

// All registered types, by content name and by C++ type. Filled during static
// initialisation, read-only afterwards.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    TypeInfo& add(std::string name, TypeKind kind, std::type_index type, TypeVisibility visibility = TypeVisibility::Content);
    // By content name: internal bases are not found, as if they did not exist.
    const TypeInfo* find(std::string_view name) const;
    // By C++ type, internal bases included.
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* find() const
    {
        return find(std::type_index(typeid(T)));
    }
    // Every type content can name, in no particular order.
    std::vector<const TypeInfo*> all() const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> m_by_name;
    std::vector<std::unique_ptr<TypeInfo>> m_internal;
    std::unordered_map<std::type_index, TypeInfo*> m_by_type;
};

} // namespace engine
