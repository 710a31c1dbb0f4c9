#pragma once
// Reflection: one declaration next to each class says everything content can reach:
// its content names, its fields, its run-wide statics and the methods content may
// call (buttons, events, messages, delayed calls by name).
//
//     ENGINE_REGISTER(SniperMode::GameManager, "SniperMode.GameManager") {
//         r.base<MissionController>();                  // a shared base: see below
//         r.field("EnemyLeft", &GameManager::EnemyLeft);
//         r.method("InstantiateLevel", &GameManager::InstantiateLevel);
//         r.static_field("instance", GameManager::instance);
//     }
//
// A twin pair (the same behaviour under "X" and "SniperMode.X", two classes that differ
// only in a template argument or not at all) is declared once; the block runs for each
// class with `Self` naming it:
//
//     ENGINE_REGISTER_TWINS(GameMode, "GameMode", SniperMode::GameMode, "SniperMode.GameMode") {
//         r.method("Mode1", &Self::Mode1);
//     }
//
// A shared base declares what its derived types inherit (`r.base<B>()`); content
// cannot name it and `hunt content types` does not list it:
//
//     ENGINE_REGISTER_BASE(internal_mission::MissionController) { ... }
//
// Methods code calls are not declared: code names them with the typed delayed calls
// (`invoke<&T::M>(seconds)`, component.h). Enumerations: ENGINE_ENUM(GamePlayMode,
// "GamePlayMode", {"Story", GamePlayMode::Story}, ...).
//
// Fields are read from JSON by `FieldCodec<T>`: numbers (integers whole and within
// their type's range, floats finite and within float range), bools, strings, enums
// (by name or by a value their underlying type holds), vectors, quaternions (Euler degrees), colours, object / component /
// template / asset references, lists, events and registered records. Methods take no
// argument or one int, float, bool, string or enumeration (passed as its value); a
// method returning a `Routine` is started as a routine of the component when called
// by name.

#include "engine/core/asset.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/content_context.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/statics.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// ---------------------------------------------------------------------------
// Field codecs

template <class T, class Enable = void>
struct FieldCodec;

namespace internal {

std::string json_kind(const Json& j);
// A value as quoted in an error message: its JSON text cut to a short prefix.
std::string quote(const Json& j);
// A finite number (NaN and infinity reach JSON values through literals like 1e999).
bool read_number(const Json& j, double& out, ContentContext& ctx);
// Why a JSON value is not a float (a number, finite, |value| up to about 3.4e38);
// empty when it is one.
std::string float_problem(const Json& j);
// A finite number that a float holds.
bool read_float(const Json& j, float& out, ContentContext& ctx);
// Reports a number that is not whole or not in [min, max] for an integer field.
void integer_error(const Json& j, const std::string& min, const std::string& max, ContentContext& ctx);

// The two halves of `read_integer`, out of line so that this header needs only the
// declaration of the JSON value type: a whole number in [min, max], where `digits`
// is the type's count of value bits (the bounds a float literal is checked against).
bool read_signed(const Json& j, int64_t& out, int64_t min, int64_t max, int digits, ContentContext& ctx);
bool read_unsigned(const Json& j, uint64_t& out, uint64_t max, int digits, ContentContext& ctx);

// A whole number that `T` holds: a JSON integer in range, or a float literal with an
// integral value in range (3e2). Out of range is an error, never a wrapped value.
template <class T>
bool read_integer(const Json& j, T& out, ContentContext& ctx)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<T>) {
        int64_t v = 0;
        if (!read_signed(j, v, Limits::min(), Limits::max(), Limits::digits, ctx))
            return false;
        out = static_cast<T>(v);
    } else {
        uint64_t v = 0;
        if (!read_unsigned(j, v, Limits::max(), Limits::digits, ctx))
            return false;
        out = static_cast<T>(v);
    }
    return true;
}

bool is_null(const Json& j);
bool is_number(const Json& j);
// A list's length; false after reporting when `j` is not a list.
bool read_list_size(const Json& j, size_t& size, ContentContext& ctx);
const Json& list_item(const Json& j, size_t index);
// An enumeration value by name (`type` may be null when the enumeration is not
// registered); reports what was expected otherwise.
bool read_enum_name(const Json& j, const TypeInfo* type, int64_t& out, ContentContext& ctx);
// {"asset": "LevelManager"} or null (`out` null, true).
bool read_asset_reference(const Json& j, const std::type_index& type, Asset*& out, ContentContext& ctx);
bool read_floats(const Json& j, float* out, int count, ContentContext& ctx);
bool read_arg(const Json& j, Arg& out, ContentContext& ctx);
// "@Path#Type" -> the object, and the component type name after '#' (may be empty).
GameObject* read_object_reference(const Json& j, std::string& component_type, ContentContext& ctx);
bool read_record(const TypeInfo& type, void* self, const Json& j, ContentContext& ctx);
// Whether `b` is shaped like one binding ({"target", "component": a string,
// "method": a string}); reports what a binding is when not.
bool binding_shape(const Json& b, ContentContext& ctx);
bool read_bindings(std::vector<EventBinding>& out, const Json& j, ArgKind dynamic_arg, ContentContext& ctx);
// "[3]: ", the prefix of an error about a list element.
std::string index_prefix(size_t index);

// Forwards to another context, prefixing errors ("[2]: ..."). Defined in
// reflection.cpp, so its code is compiled once rather than in every file reading a list.
// One is made for every list element and record field an instance is built with, so
// the prefix of an element or a kept one is written out only when there is an error.
class PrefixedContext final : public ContentContext {
public:
    // The prefix of list element `index`: "[index]: ".
    struct Element {
        size_t index;
    };
    // A prefix that outlives the context, viewed rather than copied.
    struct Kept {
        std::string_view text;
    };
    PrefixedContext(ContentContext& inner, std::string prefix) : m_inner(inner), m_owned(std::move(prefix)), m_prefix(m_owned) { }
    PrefixedContext(ContentContext& inner, Element element) : m_inner(inner), m_element(element.index) { }
    PrefixedContext(ContentContext& inner, Kept prefix) : m_inner(inner), m_prefix(prefix.text) { }
    PrefixedContext(const PrefixedContext&) = delete;
    PrefixedContext& operator=(const PrefixedContext&) = delete;
    GameObject* resolve_object(std::string_view path) override;
    Asset* resolve_asset(std::string_view path, const std::type_index& type) override;
    TemplateRef resolve_template(std::string_view path) override;
    void error(std::string message) override;

private:
    static constexpr size_t no_element = static_cast<size_t>(-1);
    ContentContext& m_inner;
    std::string m_owned;
    std::string_view m_prefix;
    size_t m_element = no_element;
};

// What reading a reference to a component needs of the field's class: its own
// lookup and cast (one small function each per class); the rest of the reading,
// shared by every class, is out of line.
struct ComponentQuery {
    Component* (*find)(const GameObject& object); // the object's first live component of the class
    Component* (*cast)(Component* component);     // the component as the class, or null
    std::type_index type;                         // the class, for the error message
    bool is_transform = false;                    // Transform: the object's own, whatever the '#Type'
};

template <class T>
ComponentQuery component_query()
{
    return {[](const GameObject& o) -> Component* { return o.get_component<T>(); },
            [](Component* c) -> Component* { return component_cast<T>(c); },
            std::type_index(typeid(T)),
            std::is_same_v<T, Transform>};
}

// The component an object reference ("@Path#Type", or null) names, for a field of
// the query's class: `out` is null for null. False after reporting otherwise.
bool read_component_reference(const Json& j, const ComponentQuery& query, Component*& out, ContentContext& ctx);
// The component of `object` that a reference names (the type after '#' when given,
// else the field's class); null after reporting what the object lacks.
Component* find_referenced_component(GameObject& object, const TypeInfo* named, const ComponentQuery& query,
                                     ContentContext& ctx);

// Reading, decoding and writing a field of type M, declared here and defined at the
// end of field_value.h, out of line: the common field types are compiled once
// (field_value.cpp) instead of in every file that registers a field of them.
template <class M>
struct FieldOps;

template <class T>
constexpr ArgKind arg_kind_for()
{
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::String;
    else
        static_assert(sizeof(T) == 0, "methods called by name take no argument or one int, float, bool, string or enumeration");
}

template <class T>
T arg_as(const Arg& arg)
{
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        if (auto* s = std::get_if<std::string>(&arg))
            return *s;
        return {};
    } else {
        double v = 0.0;
        if (auto* i = std::get_if<int>(&arg))
            v = *i;
        else if (auto* f = std::get_if<float>(&arg))
            v = *f;
        else if (auto* b = std::get_if<bool>(&arg))
            v = *b ? 1.0 : 0.0;
        if constexpr (std::is_same_v<D, bool>)
            return v != 0.0;
        else if constexpr (std::is_enum_v<D>)
            return static_cast<D>(static_cast<std::underlying_type_t<D>>(v)); // enums travel as their value
        else
            return static_cast<D>(v);
    }
}

} // namespace internal

template <>
struct FieldCodec<bool> {
    static bool read(bool& out, const Json& j, ContentContext& ctx);
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(T& out, const Json& j, ContentContext& ctx)
    {
        if constexpr (std::is_integral_v<T>) {
            return internal::read_integer(j, out, ctx);
        } else if constexpr (std::is_same_v<T, float>) {
            return internal::read_float(j, out, ctx);
        } else {
            double v;
            if (!internal::read_number(j, v, ctx))
                return false;
            out = static_cast<T>(v);
            return true;
        }
    }
};

template <>
struct FieldCodec<std::string> {
    static bool read(std::string& out, const Json& j, ContentContext& ctx);
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool read(T& out, const Json& j, ContentContext& ctx)
    {
        if (internal::is_number(j)) {
            // By value: any value the enumeration's underlying type holds (flags
            // combine), nothing that would wrap.
            std::underlying_type_t<T> value{};
            if (!internal::read_integer(j, value, ctx))
                return false;
            out = static_cast<T>(value);
            return true;
        }
        int64_t value = 0;
        if (!internal::read_enum_name(j, TypeRegistry::instance().find<T>(), value, ctx))
            return false;
        out = static_cast<T>(value);
        return true;
    }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static bool read(glm::vec<N, float, glm::defaultp>& out, const Json& j, ContentContext& ctx)
    {
        return internal::read_floats(j, &out[0], N, ctx);
    }
};

template <>
struct FieldCodec<glm::quat> {
    // Euler angles in degrees, [x, y, z].
    static bool read(glm::quat& out, const Json& j, ContentContext& ctx)
    {
        glm::vec3 e;
        if (!internal::read_floats(j, &e[0], 3, ctx))
            return false;
        out = quat_from_euler_degrees(e);
        return true;
    }
};

template <>
struct FieldCodec<Color> {
    // [r, g, b] or [r, g, b, a] in [0, 1], or "#rrggbb" / "#rrggbbaa".
    static bool read(Color& out, const Json& j, ContentContext& ctx);
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static bool read(Ref<GameObject>& out, const Json& j, ContentContext& ctx)
    {
        std::string type;
        if (internal::is_null(j)) {
            out = nullptr;
            return true;
        }
        GameObject* o = internal::read_object_reference(j, type, ctx);
        out = o;
        return o != nullptr;
    }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool read(Ref<T>& out, const Json& j, ContentContext& ctx)
    {
        Component* found = nullptr;
        if (!internal::read_component_reference(j, internal::component_query<T>(), found, ctx))
            return false;
        out = static_cast<T*>(found);
        return true;
    }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    // {"asset": "LevelManager"}
    static bool read(Ref<T>& out, const Json& j, ContentContext& ctx)
    {
        Asset* asset = nullptr;
        const bool ok = internal::read_asset_reference(j, std::type_index(typeid(T)), asset, ctx);
        out = static_cast<T*>(asset);
        return ok;
    }
};

template <>
struct FieldCodec<TemplateRef> {
    // {"template": "Menus/Gameover"}
    static bool read(TemplateRef& out, const Json& j, ContentContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(std::vector<T>& out, const Json& j, ContentContext& ctx)
    {
        size_t size = 0;
        if (!internal::read_list_size(j, size, ctx))
            return false;
        std::vector<T> values(size);
        bool ok = true;
        for (size_t i = 0; i < size; ++i) {
            internal::PrefixedContext inner(ctx, internal::PrefixedContext::Element{i});
            T value{};
            if (FieldCodec<T>::read(value, internal::list_item(j, i), inner))
                values[i] = std::move(value);
            else
                ok = false;
        }
        out = std::move(values);
        return ok;
    }
};

template <>
struct FieldCodec<Event> {
    static bool read(Event& out, const Json& j, ContentContext& ctx)
    {
        return internal::read_bindings(out.bindings(), j, ArgKind::None, ctx);
    }
};

template <class T>
struct FieldCodec<ValueEvent<T>> {
    static bool read(ValueEvent<T>& out, const Json& j, ContentContext& ctx)
    {
        return internal::read_bindings(out.bindings(), j, internal::arg_kind_for<T>(), ctx);
    }
};

namespace internal {
// Class types with a codec of their own; every other class type is read as a record.
template <class T>
struct has_own_codec : std::false_type { };
template <class T>
struct has_own_codec<std::vector<T>> : std::true_type { };
template <class T>
struct has_own_codec<Ref<T>> : std::true_type { };
template <class T>
struct has_own_codec<ValueEvent<T>> : std::true_type { };
template <int N>
struct has_own_codec<glm::vec<N, float, glm::defaultp>> : std::true_type { };
template <>
struct has_own_codec<glm::quat> : std::true_type { };
template <>
struct has_own_codec<std::string> : std::true_type { };
template <>
struct has_own_codec<Color> : std::true_type { };
template <>
struct has_own_codec<TemplateRef> : std::true_type { };
template <>
struct has_own_codec<Event> : std::true_type { };
} // namespace internal

// Registered records: a JSON object whose members are the record's fields.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> && !internal::has_own_codec<T>::value>> {
    static constexpr bool reads_record = true; // decoded field by field (field_value.h)
    static bool read(T& out, const Json& j, ContentContext& ctx)
    {
        const TypeInfo* type = TypeRegistry::instance().find<T>();
        if (!type) {
            ctx.error("the field's type is not registered for content");
            return false;
        }
        return internal::read_record(*type, &out, j, ctx);
    }
};

// ---------------------------------------------------------------------------
// Type builder

// A member's value decoded once for writing into many objects (field_value.h).
template <class T, class M, class C>
std::unique_ptr<const FieldValue> decode_member(M C::*member, const Json& value, ContentContext& ctx);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) { }

    template <class M, class C>
    TypeBuilder& field(std::string name, M C::*member)
    {
        static_assert(std::is_base_of_v<C, T>, "a field of another class");
        m_info.add_field({std::move(name),
                          [member](void* self, const Json& value, ContentContext& ctx) {
                              return internal::FieldOps<M>::read(self_as(self)->*member, value, ctx);
                          },
                          [member](const Json& value, ContentContext& ctx) { return decode_member<T>(member, value, ctx); }});
        return *this;
    }

    template <class R, class C, class... A>
    TypeBuilder& method(std::string name, R (C::*fn)(A...))
    {
        return add_method<R, A...>(std::move(name), [fn](T& t, auto&&... a) { return (t.*fn)(a...); });
    }
    template <class R, class C, class... A>
    TypeBuilder& method(std::string name, R (C::*fn)(A...) const)
    {
        return add_method<R, A...>(std::move(name), [fn](T& t, auto&&... a) { return (t.*fn)(a...); });
    }

    // A static operation of the class, called by name like a method (the instance
    // it is reached through is ignored).
    template <class R, class... A>
    TypeBuilder& method(std::string name, R (*fn)(A...))
    {
        return add_method<R, A...>(std::move(name), [fn](T&, auto&&... a) { return fn(a...); });
    }

    // Names the reflected base class whose fields and methods this type inherits.
    template <class B>
    TypeBuilder& base()
    {
        static_assert(std::is_base_of_v<B, T>);
        m_info.set_base(std::type_index(typeid(B)));
        return *this;
    }

    // A run-wide static of the class (an instance reference, a blackboard value): its
    // value now, during static initialisation, is the one `reset_statics()` restores.
    template <class V>
    TypeBuilder& static_field(std::string name, V& value)
    {
        internal::register_statics(value);
        m_info.add_static(std::move(name));
        return *this;
    }

private:
    static T* self_as(void* self)
    {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(static_cast<Object*>(self));
        else
            return static_cast<T*>(self);
    }

    template <class R, class... A, class F>
    TypeBuilder& add_method(std::string name, F call)
    {
        static_assert(sizeof...(A) <= 1, "methods called by name take at most one argument");
        static_assert(std::is_base_of_v<Object, T>, "only components and assets have methods called by name");
        ArgKind kind = ArgKind::None;
        if constexpr (sizeof...(A) == 1)
            kind = internal::arg_kind_for<A...>();
        m_info.add_method({std::move(name), kind, [call](Object& self, const Arg& arg) {
                               T& t = static_cast<T&>(self);
                               if constexpr (std::is_same_v<R, Routine>) {
                                   Routine r = [&] {
                                       if constexpr (sizeof...(A) == 1)
                                           return call(t, internal::arg_as<A...>(arg));
                                       else
                                           return call(t);
                                   }();
                                   if constexpr (std::is_base_of_v<Behaviour, T>)
                                       t.start_routine(std::move(r));
                               } else {
                                   if constexpr (sizeof...(A) == 1)
                                       call(t, internal::arg_as<A...>(arg));
                                   else
                                       call(t);
                               }
                           }});
        return *this;
    }

    TypeInfo& m_info;
};

namespace internal {

template <class T>
TypeInfo& declare_type(const char* name, void (*reflect)(TypeBuilder<T>&), TypeVisibility visibility)
{
    TypeKind kind = std::is_base_of_v<Component, T> ? TypeKind::Component
                    : std::is_base_of_v<Asset, T>   ? TypeKind::Asset
                                                    : TypeKind::Record;
    TypeInfo& info = TypeRegistry::instance().add(name, kind, std::type_index(typeid(T)), visibility);
    if (visibility == TypeVisibility::Content) {
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.set_factory([] { return std::unique_ptr<Object>(make_component<T>().release()); });
        else if constexpr (std::is_base_of_v<Asset, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.set_factory([] { return std::unique_ptr<Object>(new T()); });
    }
    TypeBuilder<T> builder(info);
    reflect(builder);
    return info;
}

template <class T>
bool register_type(const char* name, void (*reflect)(TypeBuilder<T>&))
{
    declare_type<T>(name, reflect, TypeVisibility::Content);
    return true;
}

template <class T>
bool register_base(const char* name, void (*reflect)(TypeBuilder<T>&))
{
    declare_type<T>(name, reflect, TypeVisibility::Internal);
    return true;
}

template <class T, class U>
bool register_twins(const char* name, void (*reflect)(TypeBuilder<T>&), const char* twin_name, void (*reflect_twin)(TypeBuilder<U>&))
{
    static_assert(!std::is_same_v<T, U>, "a twin is another class of the same behaviour");
    TypeInfo& first = declare_type<T>(name, reflect, TypeVisibility::Content);
    TypeInfo& second = declare_type<U>(twin_name, reflect_twin, TypeVisibility::Content);
    first.set_twin(std::type_index(typeid(U)));
    second.set_twin(std::type_index(typeid(T)));
    return true;
}

template <class T>
bool register_enum(const char* name, std::initializer_list<std::pair<const char*, T>> values)
{
    static_assert(std::is_enum_v<T>);
    TypeInfo& info = TypeRegistry::instance().add(name, TypeKind::Enum, std::type_index(typeid(T)));
    for (auto& [n, v] : values)
        info.add_enum_value(n, static_cast<int64_t>(v));
    return true;
}

} // namespace internal
} // namespace engine

#define ENGINE_REFLECT_CONCAT2(a, b) a##b
#define ENGINE_REFLECT_CONCAT(a, b) ENGINE_REFLECT_CONCAT2(a, b)

// The names a registration declares end in a number of their own (`__COUNTER__`,
// not the line), so that two registrations never clash, even when several source
// files are compiled as one (the unity build, cmake/UnityBuild.cmake).
//
// A registration block runs once, during static initialisation, so it is declared
// cold: the compiler optimises it (and what it inlines) for size, which compiles
// faster; the field readers it makes are functions of their own and keep full
// optimisation.

// One class under one content name; `r` is a `TypeBuilder<T>`.
#define ENGINE_REGISTER(T, NAME) ENGINE_REGISTER_I(T, NAME, __COUNTER__)
#define ENGINE_REGISTER_I(T, NAME, ID)                                                                         \
    [[gnu::cold]] static void ENGINE_REFLECT_CONCAT(engine_reflect_, ID)(::engine::TypeBuilder<T>&);          \
    [[maybe_unused]] static const bool ENGINE_REFLECT_CONCAT(engine_registered_, ID) =                        \
        ::engine::internal::register_type<T>(NAME, &ENGINE_REFLECT_CONCAT(engine_reflect_, ID));               \
    static void ENGINE_REFLECT_CONCAT(engine_reflect_, ID)([[maybe_unused]] ::engine::TypeBuilder<T> & r)

// A shared base: its derived types name it with `r.base<T>()`; content cannot.
#define ENGINE_REGISTER_BASE(T) ENGINE_REGISTER_BASE_I(T, __COUNTER__)
#define ENGINE_REGISTER_BASE_I(T, ID)                                                                          \
    [[gnu::cold]] static void ENGINE_REFLECT_CONCAT(engine_reflect_, ID)(::engine::TypeBuilder<T>&);          \
    [[maybe_unused]] static const bool ENGINE_REFLECT_CONCAT(engine_registered_, ID) =                        \
        ::engine::internal::register_base<T>(#T, &ENGINE_REFLECT_CONCAT(engine_reflect_, ID));                 \
    static void ENGINE_REFLECT_CONCAT(engine_reflect_, ID)([[maybe_unused]] ::engine::TypeBuilder<T> & r)

// A twin pair: one block, run for `T` and then for `TWIN` with `Self` naming the class.
#define ENGINE_REGISTER_TWINS(T, NAME, TWIN, TWIN_NAME) ENGINE_REGISTER_TWINS_I(T, NAME, TWIN, TWIN_NAME, __COUNTER__)
#define ENGINE_REGISTER_TWINS_I(T, NAME, TWIN, TWIN_NAME, ID)                                                  \
    namespace {                                                                                                \
    struct ENGINE_REFLECT_CONCAT(engine_twins_, ID) {                                                          \
        template <class Self>                                                                                  \
        [[gnu::cold]] static void reflect(::engine::TypeBuilder<Self>& r);                                     \
    };                                                                                                         \
    }                                                                                                          \
    [[maybe_unused]] static const bool ENGINE_REFLECT_CONCAT(engine_registered_, ID) =                        \
        ::engine::internal::register_twins<T, TWIN>(NAME, &ENGINE_REFLECT_CONCAT(engine_twins_, ID)::reflect<T>, \
                                                   TWIN_NAME, &ENGINE_REFLECT_CONCAT(engine_twins_, ID)::reflect<TWIN>); \
    template <class Self>                                                                                      \
    void ENGINE_REFLECT_CONCAT(engine_twins_, ID)::reflect([[maybe_unused]] ::engine::TypeBuilder<Self> & r)

#define ENGINE_ENUM(T, NAME, ...) ENGINE_ENUM_I(T, NAME, __COUNTER__, __VA_ARGS__)
#define ENGINE_ENUM_I(T, NAME, ID, ...)                                           \
    [[maybe_unused]] static const bool ENGINE_REFLECT_CONCAT(engine_enum_, ID) = \
        ::engine::internal::register_enum<T>(NAME, {__VA_ARGS__})

// The field decoders build on the codecs above.
#include "engine/core/field_value.h"
