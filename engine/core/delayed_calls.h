#pragma once
// The one scheduler of delayed calls by method name. Calls run in the delayed-call
// step of a frame once game time has reached their due time, in due order (ties in
// the order they were scheduled). A call scheduled while the step runs waits for a
// later frame even when it is already due, so a method that re-schedules itself with
// no delay runs once per frame instead of hanging the game; and at most
// `max_calls_per_frame` run in one frame, the rest being left for the next one with
// an error logged, so a runaway chain shows up in the log.
//
// Calls are kept on a timing wheel of 256 buckets of 1/64 s of game time (about a
// frame each), covering the next 4 s; scheduling appends to the bucket of the due
// time, so the appends of a frame land on a few hot lists. When the step reaches a
// bucket it sorts the bucket once (a counting pass over about as many sub-slots as
// the bucket holds calls, then an insertion pass over the nearly sorted result) and
// runs it in order. Every list keeps scheduling order among equal due times, so the
// sorts are stable and need no sequence number. Calls further out wait in a heap
// and move onto the wheel as it turns. The buckets' lists are chunks from one pool,
// reused most recently freed first, so appends write memory a sort has just read;
// a list's fill level is kept with the list, so an append touches only the list and
// the line it writes.

#include "engine/core/object.h"
#include "engine/core/type_info.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Behaviour;

class DelayedCalls {
public:
    static constexpr size_t max_calls_per_frame = 200'000;

    void schedule(Behaviour& target, const MethodInfo& method, double due);
    // By name (empty: every call of the target), or one method exactly.
    void cancel(const Behaviour& target, std::string_view method = {});
    void cancel(const Behaviour& target, const MethodInfo& method);
    bool pending(const Behaviour& target, std::string_view method) const;
    bool pending(const Behaviour& target, const MethodInfo& method) const;
    size_t size() const { return m_count; }

    // Runs the calls that are due at game time `now`.
    void run_due(double now);
    void clear();

private:
    struct Entry {
        Entry() { } // left unset: the sort's buffers are written before they are read
        Entry(double d, ObjectId t, const MethodInfo* m) : due(d), target(t), method(m) { }
        double due;
        ObjectId target;
        const MethodInfo* method; // null once cancelled
    };
    struct FarEntry {
        Entry entry;
        uint64_t sequence; // ties in the heap go in scheduling order
    };
    static constexpr int64_t buckets_per_second = 64;
    static constexpr int64_t buckets = 256;
    // Sub-slots of a bucket for the counting pass: a power of two near the number of
    // calls in it, within these bounds.
    static constexpr size_t min_sub_slots = 64;
    static constexpr size_t max_sub_slots = 4096;

    static int64_t bucket_of(double due) { return static_cast<int64_t>(due * buckets_per_second); }
    static bool far_later(const FarEntry& a, const FarEntry& b)
    {
        return a.entry.due != b.entry.due ? a.entry.due > b.entry.due : a.sequence > b.sequence;
    }
    void place(const Entry& e);
    // Makes `bucket` the current one: far calls now within reach move onto the
    // wheel, and the bucket's calls are sorted into m_current.
    void enter_bucket(int64_t bucket);
    template <class F>
    void for_each_entry(F&& f);
    template <class F>
    void for_each_entry(F&& f) const;

    // The current bucket: its calls in due order from m_current_next on (of
    // m_current_size), and those scheduled into it after it was sorted (in due
    // order from m_late_next on).
    int64_t m_bucket = 0;
    std::vector<Entry> m_current; // grown, never shrunk: only the first m_current_size count
    size_t m_current_size = 0;
    size_t m_current_next = 0;
    std::vector<Entry> m_late;
    size_t m_late_next = 0;
    bool m_late_sorted = true;
    // The next 255 buckets, by bucket modulo 256 (the current one's slot stays empty).
    // A bucket is a list of chunks from one pool; a sorted bucket's chunks go back on
    // top of the free stack, so the next appends write memory that is still cached.
    static constexpr uint32_t chunk_entries = 64;
    struct Chunk {
        std::array<Entry, chunk_entries> entries;
    };
    struct ChunkList {
        int32_t head = -1;
        int32_t tail = -1;
        uint32_t size = 0;      // calls in the list
        uint32_t tail_fill = 0; // calls in the tail chunk; every other chunk is full
    };
    void append(ChunkList& list, const Entry& e);
    void append_chunk(ChunkList& list);
    void release(ChunkList& list);
    template <class F>
    void for_each_in_list(const ChunkList& list, F&& f);
    std::array<ChunkList, buckets> m_wheel;
    std::vector<Chunk> m_chunks;
    std::vector<int32_t> m_chunk_next; // by chunk: the next chunk of its list, or -1
    std::vector<int32_t> m_free_chunks;
    size_t m_on_wheel = 0;
    std::vector<FarEntry> m_far; // a min-heap on (due, sequence): beyond the wheel
    uint64_t m_far_sequence = 0;
    // Calls scheduled while the step runs, placed when it ends.
    std::vector<Entry> m_made_in_step;
    bool m_running = false;
    size_t m_count = 0;
    // The counting pass's sub-slot of each call of the bucket, and the slot counts.
    std::vector<uint16_t> m_keys;
    std::vector<uint32_t> m_slot_counts;
};

} // namespace engine
