#include "engine/core/object_pool.h"

#include <array>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define HUNT_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HUNT_POOL_OFF 1
#endif
#endif

namespace engine::internal {

#ifndef HUNT_POOL_OFF
namespace {

constexpr size_t step = 16;
constexpr size_t classes = max_pooled_size / step;
constexpr size_t slab_bytes = 64 * 1024;
// Slabs are cut from arenas of this size whose pages the system provides at once:
// a herd of a thousand animals fills megabytes of new blocks, and a page fault at
// the first touch of each 4 KB was a good part of what making its objects cost.
constexpr size_t arena_bytes = 1024 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* carve = nullptr; // the unused rest of the newest slab
    char* carve_end = nullptr;
};

// Slabs are linked through their first bytes so that the whole pool stays reachable
// from one static pointer (leak checkers see it as in use, which it is).
struct Slab {
    Slab* next;
};

struct Pool {
    std::array<SizeClass, classes> size_classes{};
    Slab* slabs = nullptr;
    char* arena = nullptr; // the unused rest of the newest arena
    char* arena_end = nullptr;
};

// The next slab of the current arena, or the first of a new one (from the general
// allocator when the system maps none).
char* new_slab(Pool& p)
{
    if (p.arena == p.arena_end) {
        void* mapped = mmap(nullptr, arena_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (mapped == MAP_FAILED)
            return static_cast<char*>(::operator new(slab_bytes));
        p.arena = static_cast<char*>(mapped);
        p.arena_end = p.arena + arena_bytes;
    }
    char* slab = p.arena;
    p.arena += slab_bytes;
    return slab;
}

// Never destroyed: components may be freed by static destructors after this file's
// statics would have gone.
Pool& pool()
{
    static Pool* p = new Pool;
    return *p;
}

size_t class_of(size_t bytes) { return (bytes + step - 1) / step - 1; }

void* refill(SizeClass& sc, size_t block)
{
    Pool& p = pool();
    // The header keeps blocks 16-byte aligned like the general allocator's.
    constexpr size_t header = step;
    char* raw = new_slab(p);
    auto* slab = reinterpret_cast<Slab*>(raw);
    slab->next = p.slabs;
    p.slabs = slab;
    sc.carve = raw + header;
    sc.carve_end = raw + slab_bytes;
    char* out = sc.carve;
    sc.carve += block;
    return out;
}

} // namespace

void* pool_allocate(size_t bytes)
{
    if (bytes == 0 || bytes > max_pooled_size)
        return ::operator new(bytes);
    const size_t c = class_of(bytes);
    SizeClass& sc = pool().size_classes[c];
    if (FreeBlock* b = sc.free) {
        sc.free = b->next;
        // The next pop reads that block; ask for it now, so that building a tree of
        // objects does not wait on one cold block after another.
        __builtin_prefetch(sc.free, 1);
        return b;
    }
    const size_t block = (c + 1) * step;
    if (static_cast<size_t>(sc.carve_end - sc.carve) >= block) {
        char* out = sc.carve;
        sc.carve += block;
        return out;
    }
    return refill(sc, block);
}

void pool_free(void* block, size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes == 0 || bytes > max_pooled_size) {
        ::operator delete(block);
        return;
    }
    SizeClass& sc = pool().size_classes[class_of(bytes)];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = sc.free;
    sc.free = b;
}

#else

void* pool_allocate(size_t bytes) { return ::operator new(bytes); }
void pool_free(void* block, size_t) noexcept { ::operator delete(block); }

#endif

} // namespace engine::internal
