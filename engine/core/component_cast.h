#pragma once
// `component_cast<T>(c)`: what `dynamic_cast<T*>(c)` gives, remembered per class of
// object. Finding a component by type (get_component, the searches of children and
// parents, component references in content) asks this of every component it
// passes; whether an object of one class is a `T`, and where its `T` part lies,
// never changes, so after the first object of a class the answer is one look-up by
// the object's type instead of a walk over the class hierarchy.
//
// Each `T` has a small table of answers, two per row; a class that finds its row
// taken by two others is asked with `dynamic_cast` again and takes the older place,
// so the answer is always `dynamic_cast`'s own. An answer is one word (the class's
// type and where its `T` part lies), so a reader never sees half of one. (Where a
// part lies is fixed per class because components use no virtual bases, whose place
// can differ while an object is being made or destroyed.)

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

namespace internal {

// An answer: the address of the class's type_info in the low 48 bits; above them
// 0 for "not a T", else the offset of the T part plus 32,768.
using CastAnswer = uint64_t;
inline constexpr unsigned cast_type_bits = 48;
inline constexpr CastAnswer cast_type_mask = (CastAnswer(1) << cast_type_bits) - 1;
inline constexpr std::ptrdiff_t cast_offset_bias = 32768;
inline constexpr size_t cast_rows = 32; // cast_row gives five bits

template <class T>
struct CastTable {
    static inline std::atomic<CastAnswer> answers[cast_rows * 2];
};

// The row of a class: the top five bits of its type's address scrambled.
inline size_t cast_row(uintptr_t type) { return static_cast<size_t>((type * 0x9E3779B97F4A7C15ull) >> 59); }

} // namespace internal

template <class T, class From>
T* component_cast(From* object)
{
    using namespace internal;
    if (!object)
        return nullptr;
    const auto type = reinterpret_cast<uintptr_t>(&typeid(*object));
    const auto base = reinterpret_cast<uintptr_t>(object);
    std::atomic<CastAnswer>* row = &CastTable<T>::answers[cast_row(type) * 2];
    for (int way = 0; way < 2; ++way) {
        const CastAnswer answer = row[way].load(std::memory_order_relaxed);
        if ((answer & cast_type_mask) == type) {
            const CastAnswer where = answer >> cast_type_bits;
            if (where == 0)
                return nullptr;
            return reinterpret_cast<T*>(base + static_cast<uintptr_t>(static_cast<std::ptrdiff_t>(where) - cast_offset_bias));
        }
    }
    T* cast = dynamic_cast<T*>(object);
    const auto offset = cast ? static_cast<std::ptrdiff_t>(reinterpret_cast<uintptr_t>(cast) - base) : 0;
    if ((type & ~cast_type_mask) == 0 && offset > -cast_offset_bias && offset < cast_offset_bias) {
        const CastAnswer where = cast ? static_cast<CastAnswer>(offset + cast_offset_bias) : 0;
        row[1].store(row[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
        row[0].store(type | (where << cast_type_bits), std::memory_order_relaxed);
    }
    return cast;
}

} // namespace engine
