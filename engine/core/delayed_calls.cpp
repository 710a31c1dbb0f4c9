/*
 * Holds method calls until game time reaches their due time, then runs them in order. schedule()
 * hands a call to place(), which picks the current bucket's late list, a later bucket of the wheel
 * or the far heap. run_due() goes from the current bucket towards the one holding the present
 * time, and enter_bucket() draws on the heap and sorts each bucket on the way. Cancelling only
 * blanks an entry's method, so the entry stays counted and in its place until its turn comes or
 * clear() drops it.
 */
#include "engine/core/delayed_calls.h"

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {
// A stable insertion sort on due time: the lists it sorts are nearly sorted already.
template <class Entry>
void sort_by_due(Entry* first, Entry* last)
{
    for (Entry* i = first + 1; i < last; ++i) {
        // The strict comparison leaves equal due times where they are, which makes the sort
        // stable. For due times 1, 3, 2 the last entry is lifted out, 3 moves right, and 2 lands
        // behind 1.
        if (!(i->due < (i - 1)->due))
            continue;
        Entry moving = *i;
        Entry* j = i;
        do {
            *j = *(j - 1);
            --j;
        } while (j > first && moving.due < (j - 1)->due);
        *j = moving;
    }
}
} // namespace

// Links a chunk onto the list's tail, from the free stack when it has one. Growing the pool may
// move the chunks in memory, so lists hold indices and not pointers.
void DelayedCalls::append_chunk(ChunkList& list)
{
    int32_t fresh;
    if (!m_free_chunks.empty()) {
        fresh = m_free_chunks.back();
        m_free_chunks.pop_back();
    } else {
        fresh = static_cast<int32_t>(m_chunks.size());
        m_chunks.emplace_back();
        m_chunk_next.push_back(-1);
    }
    // A reused chunk still carries the link of its former list.
    m_chunk_next[static_cast<size_t>(fresh)] = -1;
    if (list.tail < 0)
        list.head = fresh;
    else
        m_chunk_next[static_cast<size_t>(list.tail)] = fresh;
    list.tail = fresh;
    list.tail_fill = 0;
}

inline void DelayedCalls::append(ChunkList& list, const Entry& e)
{
    if (list.tail < 0 || list.tail_fill == chunk_entries) [[unlikely]]
        append_chunk(list);
    m_chunks[static_cast<size_t>(list.tail)].entries[list.tail_fill++] = e;
    ++list.size;
}

void DelayedCalls::release(ChunkList& list)
{
    for (int32_t i = list.head; i >= 0; i = m_chunk_next[static_cast<size_t>(i)])
        m_free_chunks.push_back(i);
    list = {};
}

// The callback must not append to a list: that could reallocate the pool under the chunk being
// read.
template <class F>
void DelayedCalls::for_each_in_list(const ChunkList& list, F&& f)
{
    for (int32_t i = list.head; i >= 0; i = m_chunk_next[static_cast<size_t>(i)]) {
        Chunk& c = m_chunks[static_cast<size_t>(i)];
        const uint32_t fill = i == list.tail ? list.tail_fill : chunk_entries;
        for (uint32_t k = 0; k < fill; ++k)
            f(c.entries[k]);
    }
}

void DelayedCalls::place(const Entry& e)
{
    // A due time already past counts as the current bucket. With m_bucket at 64 (1 s), a call due
    // at 1.5 s has bucket 96 and goes on the wheel, 32 ahead; one due at 6 s has bucket 384, 320
    // ahead, and goes to the heap.
    const int64_t bucket = std::max(bucket_of(e.due), m_bucket);
    const int64_t ahead = bucket - m_bucket;
    if (ahead == 0) {
        // Only the last waiting entry needs comparing; an equal due time keeps the list sorted,
        // since the newcomer belongs behind it.
        if (m_late.size() > m_late_next && e.due < m_late.back().due)
            m_late_sorted = false;
        m_late.push_back(e);
    } else if (ahead < buckets) [[likely]] {
        append(m_wheel[static_cast<size_t>(bucket % buckets)], e);
        ++m_on_wheel;
    } else {
        m_far.push_back({e, m_far_sequence++});
        std::push_heap(m_far.begin(), m_far.end(), far_later);
    }
}

void DelayedCalls::schedule(Behaviour& target, const MethodInfo& method, double due)
{
    // Only the target's id is kept, so the target may be destroyed meanwhile, but the method is
    // kept by address and must outlive the call.
    const Entry e{due, target.id(), &method};
    if (m_running) [[unlikely]]
        m_made_in_step.push_back(e);
    else
        place(e);
    ++m_count;
}

void DelayedCalls::enter_bucket(int64_t bucket)
{
    // What is left of the old bucket is discarded here, so run_due() moves on only once both of
    // its lists are used up.
    m_bucket = bucket;
    m_current_size = 0;
    m_current_next = 0;
    m_late.clear();
    m_late_next = 0;
    m_late_sorted = true;
    auto& list = m_wheel[static_cast<size_t>(bucket % buckets)];
    // Far calls come within reach one bucket at a time, before any call is scheduled
    // straight into that bucket, so each list keeps scheduling order among equal due
    // times. (After a jump over empty buckets the whole wheel is empty.)
    while (!m_far.empty() && bucket_of(m_far.front().entry.due) - bucket < buckets) {
        std::pop_heap(m_far.begin(), m_far.end(), far_later);
        const Entry e = m_far.back().entry;
        m_far.pop_back();
        // After a jump the call may belong to the very bucket being entered. place() would put it
        // on the late list; appended here, it is sorted with the rest.
        if (bucket_of(e.due) <= bucket) {
            append(list, e);
            ++m_on_wheel;
        } else {
            place(e);
        }
    }
    const size_t n = list.size;
    if (n == 0)
        return;
    m_on_wheel -= n;
    if (m_current.size() < n)
        m_current.resize(n);
    // A stable counting pass over the bucket's sub-slots (about one call each), then
    // an insertion pass that only has to order calls within a sub-slot. A call's
    // sub-slot only grows with its due time, so the result is in due order.
    size_t slots = min_sub_slots;
    while (slots < n && slots < max_sub_slots)
        slots *= 2;
    m_slot_counts.assign(slots + 1, 0);
    if (m_keys.size() < n)
        m_keys.resize(n);
    // For 100 calls there are 128 sub-slots, so 8192 a second. In bucket 96 the base is 12288, and
    // a call due at 1.505 s gives 12328, which is sub-slot 40.
    const double scale = double(buckets_per_second) * double(slots);
    const int64_t base = bucket * static_cast<int64_t>(slots);
    const int64_t last_slot = static_cast<int64_t>(slots) - 1;
    uint16_t* keys = m_keys.data();
    uint32_t* counts = m_slot_counts.data();
    size_t i = 0;
    for_each_in_list(list, [&](const Entry& e) {
        const int64_t s = static_cast<int64_t>(e.due * scale) - base;
        const auto key = static_cast<uint16_t>(std::clamp<int64_t>(s, 0, last_slot));
        keys[i++] = key;
        ++counts[key + 1];
    });
    // Sub-slot k was counted at k + 1, so the running sum turns entry k into the place where
    // sub-slot k starts. Keys 2, 0, 2 give start 0 for sub-slot 0 and start 1 for sub-slot 2, and
    // the calls go to places 1, 0 and 2.
    for (size_t k = 1; k <= slots; ++k)
        counts[k] += counts[k - 1];
    Entry* out = m_current.data();
    i = 0;
    for_each_in_list(list, [&](const Entry& e) { out[counts[keys[i++]]++] = e; });
    release(list);
    m_current_size = n;
    sort_by_due(out, out + n);
}

template <class F>
void DelayedCalls::for_each_entry(F&& f)
{
    for (size_t i = m_current_next; i < m_current_size; ++i)
        f(m_current[i]);
    for (size_t i = m_late_next; i < m_late.size(); ++i)
        f(m_late[i]);
    for (auto& list : m_wheel)
        for_each_in_list(list, f);
    for (auto& e : m_far)
        f(e.entry);
    for (auto& e : m_made_in_step)
        f(e);
}

template <class F>
void DelayedCalls::for_each_entry(F&& f) const
{
    const_cast<DelayedCalls*>(this)->for_each_entry([&](const Entry& e) { f(e); });
}

void DelayedCalls::cancel(const Behaviour& target, std::string_view method)
{
    // The entry stays put with its due time unchanged, which keeps the sorted lists and the heap
    // valid.
    for_each_entry([&](Entry& e) {
        if (e.target == target.id() && e.method && (method.empty() || e.method->name == method))
            e.method = nullptr;
    });
}

bool DelayedCalls::pending(const Behaviour& target, std::string_view method) const
{
    bool found = false;
    for_each_entry([&](const Entry& e) {
        found = found || (e.target == target.id() && e.method && (method.empty() || e.method->name == method));
    });
    return found;
}

void DelayedCalls::cancel(const Behaviour& target, const MethodInfo& method)
{
    for_each_entry([&](Entry& e) {
        if (e.target == target.id() && e.method == &method)
            e.method = nullptr;
    });
}

bool DelayedCalls::pending(const Behaviour& target, const MethodInfo& method) const
{
    bool found = false;
    for_each_entry([&](const Entry& e) { found = found || (e.target == target.id() && e.method == &method); });
    return found;
}

void DelayedCalls::clear()
{
    m_current.clear();
    m_current_size = 0;
    m_current_next = 0;
    m_late.clear();
    m_late_next = 0;
    m_late_sorted = true;
    // The lists on the wheel hold indices into the chunk pool, so both must be emptied together.
    // m_bucket stays, and later calls are placed relative to it.
    m_wheel.fill({});
    m_chunks.clear();
    m_chunk_next.clear();
    m_free_chunks.clear();
    m_on_wheel = 0;
    m_far.clear();
    m_made_in_step.clear();
    m_count = 0;
}

void DelayedCalls::run_due(double now)
{
    const int64_t last = bucket_of(now);
    if (m_count == 0) {
        // Nothing is kept anywhere: the wheel may turn without moving calls.
        if (last > m_bucket)
            enter_bucket(last);
        return;
    }
    auto& table = internal::ObjectTable::instance();
    static const Arg no_argument;
    size_t ran = 0;
    bool capped = false;
    m_running = true;
    for (;;) {
        if (!m_late_sorted) {
            sort_by_due(m_late.data() + m_late_next, m_late.data() + m_late.size());
            m_late_sorted = true;
        }
        // The current bucket's two sorted lists, merged; on a tie the sorted bucket's
        // call was scheduled first.
        for (;;) {
            const bool have_current = m_current_next < m_current_size;
            const bool have_late = m_late_next < m_late.size();
            const bool take_current =
                have_current && (!have_late || m_current[m_current_next].due <= m_late[m_late_next].due);
            if (!take_current && !have_late)
                break;
            // Copied out, as the method may cancel or clear calls and so change the lists.
            const Entry e = take_current ? m_current[m_current_next] : m_late[m_late_next];
            if (e.due > now)
                break; // the rest of this bucket is due later in it
            if (ran == max_calls_per_frame) {
                Log::error("delayed calls: more than " + std::to_string(max_calls_per_frame) +
                           " due in one frame; the rest run next frame (a call that keeps re-scheduling itself?)");
                capped = true;
                break;
            }
            // Taken off before the call, so a method asking whether it is pending does not find
            // its own run.
            ++(take_current ? m_current_next : m_late_next);
            --m_count;
            if (!e.method)
                continue;
            Object* target = table.get(e.target);
            if (!target)
                continue; // destroyed before its time: dropped
            ++ran;
            try {
                e.method->call(*target, no_argument);
            } catch (...) {
                report_exception(target, "delayed call " + e.method->name);
            }
        }
        if (capped || m_current_next < m_current_size || m_late_next < m_late.size() || m_bucket >= last)
            break;
        // On to the next bucket; over a run of empty ones when only far calls are left.
        int64_t next = m_bucket + 1;
        // From bucket 100, with the present in 1000 and the nearest far call in 700, this goes
        // straight to 700; with no far call, to 1000.
        if (m_on_wheel == 0)
            next = std::max(next, m_far.empty() ? last : std::min(last, bucket_of(m_far.front().entry.due)));
        enter_bucket(next);
    }
    m_running = false;
    if (m_late_next == m_late.size()) {
        m_late.clear();
        m_late_next = 0;
    }
    // The calls made during the step wait for a later frame.
    for (const Entry& e : m_made_in_step)
        place(e);
    // place() does not touch m_count, since schedule() has counted these.
    m_made_in_step.clear();
}

} // namespace engine
