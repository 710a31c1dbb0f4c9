#pragma once
// `Ref<T>`: a generation-checked handle to an engine object. It never dangles: once
// the object is destroyed the handle reads as empty. Reaching through an empty handle
// (`->`, `*`) throws `MissingReference`, which the engine's guards log as an error
// naming the component and moment, so a content mistake never crashes the game.

#include "engine/core/object.h"

#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) { }
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(T* object)
    {
        if (object)
            m_id = static_cast<const Object*>(object)->id();
    }
    Ref(T& object) : m_id(static_cast<const Object&>(object).id()) { }

    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : m_id(other.id())
    {
    }

    // The object, or nullptr when it has been destroyed or was never set.
    T* get() const { return static_cast<T*>(internal::ObjectTable::instance().get(m_id)); }

    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    explicit operator bool() const { return get() != nullptr; }

    // Like `*`, for call sites that read better with a word.
    T& require() const
    {
        T* object = get();
        if (!object)
            throw MissingReference(m_id.is_null() ? "reference is not set" : "referenced object has been destroyed");
        return *object;
    }

    ObjectId id() const { return m_id; }
    void reset() { m_id = {}; }

    // Two handles are equal when they name the same live object, or are both empty;
    // a handle to a destroyed object equals an empty one, as a player would expect.
    template <class U>
    bool operator==(const Ref<U>& other) const
    {
        return static_cast<const void*>(get_object()) == static_cast<const void*>(other.get_object());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    const Object* get_object() const { return internal::ObjectTable::instance().get(m_id); }

private:
    ObjectId m_id;
};

// A checked down-cast of a handle: empty when the object is not a `T`.
template <class T, class U>
Ref<T> ref_cast(const Ref<U>& ref)
{
    return Ref<T>(dynamic_cast<T*>(ref.get()));
}

} // namespace engine
