#pragma once
// Every engine object that game code can hold a reference to (scene objects,
// components, data assets) derives from `Object`. Each object owns one slot of the
// process-wide object table; the slot's generation changes when the object dies, so
// a handle taken earlier (`Ref<T>`, see ref.h) reads as empty from then on.
//
// The table is process-wide rather than per engine so that a handle kept in a static
// field across an engine restart (tests boot a fresh engine each) reads as empty
// instead of pointing into another engine's objects.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TypeInfo;

// Identifies one object for its whole life. Index 0 is never used: a zero id is null.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool is_null() const { return index == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return m_id; }

    // The reflected type of the object, or nullptr for a type never registered.
    virtual const TypeInfo* type_info() const { return nullptr; }
    // A short description for log lines: the object's name and its type.
    virtual std::string describe() const;

private:
    ObjectId m_id;
};

namespace internal {

// The slot map behind every handle. Main thread only, like all of the object model.
class ObjectTable {
public:
    ObjectTable();
    // Asked by every object made and destroyed: inline, so it is a guard test.
    static ObjectTable& instance()
    {
        static ObjectTable table;
        return table;
    }

    ObjectId add(Object* object);
    void remove(ObjectId id);

    Object* get(ObjectId id) const
    {
        if (id.index == 0 || id.index >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    size_t live_count() const { return m_live; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> m_slots{Slot{}};
    std::vector<uint32_t> m_free;
    size_t m_live = 0;
};

} // namespace internal
} // namespace engine
