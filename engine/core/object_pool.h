#pragma once
// Storage for scene objects and components: one free list per size class (16-byte
// steps up to `max_pooled_size`), carved from slabs that are kept for the life of the
// process. `GameObject` and `Component` allocate through it with class-level
// `operator new` / `operator delete`, so ownership stays as it is (the engine's
// `unique_ptr`s, destruction at the end of the frame) and only where the bytes live
// changes:
//
// - objects of one class sit side by side in their slab, in creation order, so the
//   per-frame walk over a herd's behaviours and transforms reads memory in order
//   instead of hopping over the heap between unrelated allocations;
// - freeing and making a component is a pointer pop and push, without the general
//   allocator's bins and consolidation.
//
// A freed block goes to the front of its list and is the next one handed out, so
// an object destroyed and replaced in one frame reuses memory that is still cached.
// Slabs are never given back: a mission's peak number of objects stays reserved,
// which is what the next mission will need again. Larger classes go to the general
// allocator. Main thread only, like the object table (object.h). Under the address
// sanitizer every block comes from the general allocator, so a use after free
// is still caught.

#include <cstddef>

namespace engine::internal {

constexpr size_t max_pooled_size = 1024;

void* pool_allocate(size_t bytes);
// `bytes` is the size given when the block was allocated (sized delete gives it).
void pool_free(void* block, size_t bytes) noexcept;

// For the small lists every object keeps (its components, its children), so making
// an object does not reach the general allocator either.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(pool_allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { pool_free(p, n * sizeof(T)); }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

} // namespace engine::internal
