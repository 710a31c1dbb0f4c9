#include "engine/core/object.h"

#include "engine/core/reflection.h"

namespace engine {

Object::Object() : m_id(internal::ObjectTable::instance().add(this)) { }

Object::~Object() { internal::ObjectTable::instance().remove(m_id); }

std::string Object::describe() const
{
    auto* type = type_info();
    return type ? type->name() : "Object";
}

namespace internal {

// Room for a million objects from the start: the system gives the pages as the
// slots are first used, and the table is never copied to a larger one on the way
// (a herd of thousands is tens of thousands of objects and components).
constexpr size_t reserved_slots = size_t(1) << 20;

ObjectTable::ObjectTable()
{
    m_slots.reserve(reserved_slots);
}

ObjectId ObjectTable::add(Object* object)
{
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
        // The next object made takes the next free slot: fetch it while this one is built.
        if (!m_free.empty())
            __builtin_prefetch(&m_slots[m_free.back()], 1);
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[index].object = object;
    ++m_live;
    return {index, m_slots[index].generation};
}

void ObjectTable::remove(ObjectId id)
{
    if (get(id) == nullptr)
        return;
    Slot& slot = m_slots[id.index];
    slot.object = nullptr;
    // Generations wrap after four billion reuses of one slot; skipping 0 keeps a
    // default handle from ever matching.
    if (++slot.generation == 0)
        slot.generation = 1;
    m_free.push_back(id.index);
    --m_live;
}

} // namespace internal
} // namespace engine
