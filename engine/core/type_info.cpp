#include "engine/core/type_info.h"

#include <cassert>
#include <cstring>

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
    if (!m_base)
        return nullptr;
    if (const TypeInfo* known = m_base_info.load(std::memory_order_relaxed))
        return known;
    // Content parsing may ask from a worker thread: any thread that gets here finds
    // the same description and stores the same pointer.
    const TypeInfo* found = TypeRegistry::instance().find(*m_base);
    m_base_info.store(found, std::memory_order_relaxed);
    return found;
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

namespace {

// The first eight bytes of a name, zero-padded: names of up to eight bytes compare
// whole in one word.
uint64_t name_head(std::string_view name)
{
    uint64_t head = 0;
    if (name.size() >= sizeof head) {
        std::memcpy(&head, name.data(), sizeof head);
        return head;
    }
    // Byte by byte: a short copy into the word and a read of all of it would wait
    // for the copy's stores.
    for (size_t i = 0; i < name.size(); ++i)
        head |= uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
    return head;
}

} // namespace

struct TypeInfo::MethodIndex {
    struct Key {
        uint64_t head;
        size_t size;
        const MethodInfo* method;
    };
    std::vector<Key> keys;
};

TypeInfo::~TypeInfo() { delete m_method_index.load(std::memory_order_relaxed); }

void TypeInfo::add_field(FieldInfo field) { m_fields.push_back(std::move(field)); }

void TypeInfo::add_static(std::string name) { m_statics.push_back(std::move(name)); }

void TypeInfo::set_factory(std::function<std::unique_ptr<Object>()> factory) { m_factory = std::move(factory); }

void TypeInfo::set_base(std::type_index base)
{
    m_base = base;
    m_base_info.store(nullptr, std::memory_order_relaxed);
}

void TypeInfo::set_twin(std::type_index twin) { m_twin = twin; }

void TypeInfo::add_enum_value(std::string name, int64_t value) { m_enum_values.emplace_back(std::move(name), value); }

void TypeInfo::add_method(MethodInfo method)
{
    // Registration only, before any lookup; an index made earlier is dropped.
    delete m_method_index.exchange(nullptr, std::memory_order_acq_rel);
    m_methods.push_back(std::move(method));
}

const TypeInfo::MethodIndex* TypeInfo::method_index() const
{
    if (const MethodIndex* index = m_method_index.load(std::memory_order_acquire))
        return index;
    auto made = std::make_unique<MethodIndex>();
    for (const TypeInfo* t = this; t; t = t->base()) {
        for (auto& m : t->m_methods)
            made->keys.push_back({name_head(m.name), m.name.size(), &m});
        if (t->m_base && !t->base())
            return nullptr; // a base not registered yet (static initialisation): look again next time
    }
    // Another thread may have made it meanwhile; keep the first.
    const MethodIndex* expected = nullptr;
    if (m_method_index.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
        return made.release();
    return expected;
}

const MethodInfo* TypeInfo::find_method(std::string_view name) const
{
    const MethodIndex* index = m_method_index.load(std::memory_order_acquire);
    if (!index)
        index = method_index();
    if (!index) {
        for (const TypeInfo* t = this; t; t = t->base())
            for (auto& m : t->m_methods)
                if (m.name == name)
                    return &m;
        return nullptr;
    }
    const uint64_t head = name_head(name);
    for (const auto& k : index->keys)
        if (k.head == head && k.size == name.size() &&
            (name.size() <= sizeof head || std::memcmp(k.method->name.data() + sizeof head, name.data() + sizeof head, name.size() - sizeof head) == 0))
            return k.method;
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
