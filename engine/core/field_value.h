#pragma once
// Field values decoded once and written many times. The content library decodes a
// template's field values the first time the template is built (numbers checked,
// enumerations looked up, data assets and templates loaded, bindings matched to their
// methods), and every instance after that only writes them: a bad value is reported
// once, and building an instance reads no JSON.
//
// What depends on the instance is left for the write: a reference to an object or
// component ("@Path#Type") is kept as its path and resolved against the objects of
// the instance being built, and so are the targets of event bindings. A value type
// whose codec asks for an object while it is decoded (one this file does not know)
// is kept as written and read through its codec at every write instead.
//
// `FieldDecoder<M>` says how a value of type M is decoded and written:
//
//     struct Decoded;                                          // the decoded form
//     static void decode(Decoded&, const Json&, ContentContext&);
//     static bool apply(M& field, const Decoded&, ContentContext&);
//
// A value that failed to decode leaves its field as it was (lists keep the elements
// that decoded, records the fields that did); `apply` returns false when the value
// or one of its references could not be had.

#include "engine/core/reflection.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class FieldValue {
public:
    virtual ~FieldValue() = default;
    // Writes the value into its field of `self` (an `Object*` for components and
    // assets, the struct's own address for records), resolving object references
    // through `ctx`. False after reporting through `ctx` when something is missing.
    virtual bool apply(void* self, ContentContext& ctx) const = 0;
};

template <class M, class Enable = void>
struct FieldDecoder;

namespace internal {

// "@Path/To/Object#Type" split into the path (without '@') and the type name after
// '#' (empty when there is none). False after reporting when `j` is not a reference.
bool decode_object_reference(const Json& j, std::string& path, std::string& type_name, ContentContext& ctx);

// A reference as decoded: null, a path, or a value that failed.
struct DecodedReference {
    enum class Kind : uint8_t { Null, Path, Bad } kind = Kind::Bad;
    std::string path;
    const TypeInfo* type = nullptr; // the component type named after '#'; null for none
};
void decode_reference(DecodedReference& out, const Json& j, bool component, ContentContext& ctx);
// The component a decoded reference names among the objects of the instance being
// built: `out` is null for null. False (after reporting what is missing) otherwise.
bool apply_component_reference(const DecodedReference& d, const ComponentQuery& query, Component*& out, ContentContext& ctx);

// Event bindings with everything but their targets checked.
struct DecodedBinding {
    std::string target;          // object path, '@' removed
    const TypeInfo* component = nullptr;
    const MethodInfo* method = nullptr;
    Arg arg;
    std::string source_suffix;   // " Type.Method", after the target's path in log lines
};
void decode_bindings(std::vector<DecodedBinding>& out, const Json& j, ArgKind dynamic_arg, ContentContext& ctx);
bool apply_bindings(std::vector<EventBinding>& out, const std::vector<DecodedBinding>& decoded, ContentContext& ctx);

// A record's fields, each decoded by its own field's decoder.
struct DecodedRecord {
    std::vector<std::pair<std::string, std::unique_ptr<const FieldValue>>> fields; // "key: " (for errors), value
    bool ok = false;
};
void decode_record(DecodedRecord& out, const TypeInfo* type, const Json& j, ContentContext& ctx);
bool apply_record(void* self, const DecodedRecord& record, ContentContext& ctx);

// While a value is decoded: holds back errors and notes whether the value's codec
// asked for an object, in which case the value has to be read per instance.
// Defined in field_value.cpp.
class DecodingContext final : public ContentContext {
public:
    explicit DecodingContext(ContentContext& inner) : m_inner(inner) { }
    GameObject* resolve_object(std::string_view) override;
    Asset* resolve_asset(std::string_view path, const std::type_index& type) override;
    TemplateRef resolve_template(std::string_view path) override;
    void error(std::string message) override;

    bool needs_objects() const { return m_needs_objects; }
    // Passes the held-back errors on.
    void flush();

private:
    ContentContext& m_inner;
    std::vector<std::string> m_errors;
    bool m_needs_objects = false;
};

template <class T>
struct is_record_codec : std::false_type { };
template <class T>
    requires FieldCodec<T>::reads_record
struct is_record_codec<T> : std::true_type { };

// Values that may name objects of the instance, and so are decoded part by part.
template <class T>
struct holds_references : is_record_codec<T> { };
template <>
struct holds_references<Ref<GameObject>> : std::true_type { };
template <class T>
struct holds_references<Ref<T>> : std::is_base_of<Component, T> { };
template <>
struct holds_references<Event> : std::true_type { };
template <class T>
struct holds_references<ValueEvent<T>> : std::true_type { };
template <class T>
struct holds_references<std::vector<T>> : holds_references<T> { };

} // namespace internal

// Any value without references of its own: read once through its codec and copied
// into every field. The JSON is kept for codecs that turn out to need objects.
template <class M, class Enable>
struct FieldDecoder {
    struct Decoded {
        M value{};
        bool ok = false;
        const Json* per_instance = nullptr; // read at every write (outlives the decoded form)
    };
    static void decode(Decoded& out, const Json& j, ContentContext& ctx)
    {
        internal::DecodingContext decoding(ctx);
        out.ok = FieldCodec<M>::read(out.value, j, decoding);
        if (decoding.needs_objects())
            out.per_instance = &j;
        else
            decoding.flush();
    }
    static bool apply(M& field, const Decoded& d, ContentContext& ctx)
    {
        if (d.per_instance)
            return FieldCodec<M>::read(field, *d.per_instance, ctx);
        if (d.ok)
            field = d.value;
        return d.ok;
    }
};

template <>
struct FieldDecoder<Ref<GameObject>> {
    using Decoded = internal::DecodedReference;
    static void decode(Decoded& out, const Json& j, ContentContext& ctx) { internal::decode_reference(out, j, false, ctx); }
    static bool apply(Ref<GameObject>& field, const Decoded& d, ContentContext& ctx)
    {
        if (d.kind != Decoded::Kind::Path) {
            field = nullptr;
            return d.kind == Decoded::Kind::Null;
        }
        GameObject* o = ctx.resolve_object(d.path);
        field = o;
        return o != nullptr;
    }
};

template <class T>
struct FieldDecoder<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    using Decoded = internal::DecodedReference;
    static void decode(Decoded& out, const Json& j, ContentContext& ctx) { internal::decode_reference(out, j, true, ctx); }
    static bool apply(Ref<T>& field, const Decoded& d, ContentContext& ctx)
    {
        Component* found = nullptr;
        if (!internal::apply_component_reference(d, internal::component_query<T>(), found, ctx))
            return false;
        field = static_cast<T*>(found);
        return true;
    }
};

template <class T>
struct FieldDecoder<std::vector<T>, std::enable_if_t<internal::holds_references<T>::value>> {
    // Lists of values with references: each element decoded on its own (lists of
    // plain values are decoded whole, as any other value).
    struct Decoded {
        std::vector<typename FieldDecoder<T>::Decoded> items;
        bool ok = false;
    };
    static void decode(Decoded& out, const Json& j, ContentContext& ctx)
    {
        size_t size = 0;
        if (!internal::read_list_size(j, size, ctx))
            return;
        out.ok = true;
        out.items.resize(size);
        for (size_t i = 0; i < size; ++i) {
            internal::PrefixedContext inner(ctx, internal::PrefixedContext::Element{i});
            FieldDecoder<T>::decode(out.items[i], internal::list_item(j, i), inner);
        }
    }
    static bool apply(std::vector<T>& field, const Decoded& d, ContentContext& ctx)
    {
        if (!d.ok)
            return false;
        std::vector<T> values(d.items.size());
        bool ok = true;
        for (size_t i = 0; i < d.items.size(); ++i) {
            internal::PrefixedContext inner(ctx, internal::PrefixedContext::Element{i});
            T value{};
            if (FieldDecoder<T>::apply(value, d.items[i], inner))
                values[i] = std::move(value);
            else
                ok = false;
        }
        field = std::move(values);
        return ok;
    }
};

template <>
struct FieldDecoder<Event> {
    using Decoded = std::vector<internal::DecodedBinding>;
    static void decode(Decoded& out, const Json& j, ContentContext& ctx) { internal::decode_bindings(out, j, ArgKind::None, ctx); }
    static bool apply(Event& field, const Decoded& d, ContentContext& ctx) { return internal::apply_bindings(field.bindings(), d, ctx); }
};

template <class T>
struct FieldDecoder<ValueEvent<T>> {
    using Decoded = std::vector<internal::DecodedBinding>;
    static void decode(Decoded& out, const Json& j, ContentContext& ctx)
    {
        internal::decode_bindings(out, j, internal::arg_kind_for<T>(), ctx);
    }
    static bool apply(ValueEvent<T>& field, const Decoded& d, ContentContext& ctx)
    {
        return internal::apply_bindings(field.bindings(), d, ctx);
    }
};

// Registered records read in place (the fields content leaves out keep their value):
// each field by its own decoder, so references inside records resolve per instance.
template <class T>
struct FieldDecoder<T, std::enable_if_t<internal::is_record_codec<T>::value>> {
    using Decoded = internal::DecodedRecord;
    static void decode(Decoded& out, const Json& j, ContentContext& ctx)
    {
        internal::decode_record(out, TypeRegistry::instance().find<T>(), j, ctx);
    }
    static bool apply(T& field, const Decoded& d, ContentContext& ctx) { return internal::apply_record(&field, d, ctx); }
};

namespace internal {

// The decoded value of one member of `T`.
template <class T, class M, class C>
class MemberValue final : public FieldValue {
public:
    explicit MemberValue(M C::*member) : m_member(member) { }
    typename FieldDecoder<M>::Decoded decoded;

    bool apply(void* self, ContentContext& ctx) const override
    {
        T* object;
        if constexpr (std::is_base_of_v<Object, T>)
            object = static_cast<T*>(static_cast<Object*>(self));
        else
            object = static_cast<T*>(self);
        return FieldOps<M>::apply(object->*m_member, decoded, ctx);
    }

private:
    M C::*m_member;
};

template <class M>
struct FieldOps {
    using Decoded = typename FieldDecoder<M>::Decoded;
    static bool read(M& field, const Json& j, ContentContext& ctx);
    static void decode(Decoded& out, const Json& j, ContentContext& ctx);
    static bool apply(M& field, const Decoded& d, ContentContext& ctx);
};

template <class M>
bool FieldOps<M>::read(M& field, const Json& j, ContentContext& ctx)
{
    return FieldCodec<M>::read(field, j, ctx);
}

template <class M>
void FieldOps<M>::decode(Decoded& out, const Json& j, ContentContext& ctx)
{
    FieldDecoder<M>::decode(out, j, ctx);
}

template <class M>
bool FieldOps<M>::apply(M& field, const Decoded& d, ContentContext& ctx)
{
    return FieldDecoder<M>::apply(field, d, ctx);
}

// The field types most classes use, compiled once in field_value.cpp.
extern template struct FieldOps<bool>;
extern template struct FieldOps<int>;
extern template struct FieldOps<float>;
extern template struct FieldOps<std::string>;
extern template struct FieldOps<Color>;
extern template struct FieldOps<glm::vec2>;
extern template struct FieldOps<glm::vec3>;
extern template struct FieldOps<glm::vec4>;
extern template struct FieldOps<glm::quat>;
extern template struct FieldOps<Ref<GameObject>>;
extern template struct FieldOps<Ref<Transform>>;
extern template struct FieldOps<TemplateRef>;
extern template struct FieldOps<Event>;
extern template struct FieldOps<std::vector<int>>;
extern template struct FieldOps<std::vector<float>>;
extern template struct FieldOps<std::vector<std::string>>;
extern template struct FieldOps<std::vector<glm::vec3>>;
extern template struct FieldOps<std::vector<Ref<GameObject>>>;
extern template struct FieldOps<std::vector<Ref<Transform>>>;
extern template struct FieldOps<std::vector<TemplateRef>>;

} // namespace internal

template <class T, class M, class C>
std::unique_ptr<const FieldValue> decode_member(M C::*member, const Json& value, ContentContext& ctx)
{
    auto out = std::make_unique<internal::MemberValue<T, M, C>>(member);
    internal::FieldOps<M>::decode(out->decoded, value, ctx);
    return out;
}

} // namespace engine
