#include "engine/core/delayed_calls.h"

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

#include <algorithm>
#include <string>

namespace engine {

void DelayedCalls::place(const Entry& e)
{
    int64_t slot = std::max(slot_of(e.due), m_cursor);
    if (slot - m_cursor < wheel_slots)
        m_wheel[static_cast<size_t>(slot % wheel_slots)].push_back(e);
    else {
        m_far.push_back(e);
        std::push_heap(m_far.begin(), m_far.end(), later);
    }
}

void DelayedCalls::pull_far_onto_wheel()
{
    while (!m_far.empty() && slot_of(m_far.front().due) - m_cursor < wheel_slots) {
        std::pop_heap(m_far.begin(), m_far.end(), later);
        Entry e = m_far.back();
        m_far.pop_back();
        place(e);
    }
}

void DelayedCalls::schedule(Behaviour& target, const MethodInfo& method, double due)
{
    place({due, m_next_sequence++, target.id(), &method});
    ++m_count;
}

template <class F>
void DelayedCalls::for_each_entry(F&& f)
{
    for (auto& slot : m_wheel)
        for (auto& e : slot)
            f(e);
    for (auto& e : m_far)
        f(e);
}

template <class F>
void DelayedCalls::for_each_entry(F&& f) const
{
    const_cast<DelayedCalls*>(this)->for_each_entry([&](const Entry& e) { f(e); });
}

void DelayedCalls::cancel(const Behaviour& target, std::string_view method)
{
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

void DelayedCalls::clear()
{
    for (auto& slot : m_wheel)
        slot.clear();
    m_far.clear();
    m_count = 0;
}

void DelayedCalls::run_due(double now)
{
    if (m_count == 0) {
        m_cursor = std::max(m_cursor, slot_of(now));
        return;
    }
    const uint64_t first_new = m_next_sequence;
    const int64_t last = slot_of(now);
    size_t ran = 0;
    bool capped = false;
    auto& table = internal::ObjectTable::instance();
    static const Arg no_argument;

    int64_t empty_run = 0;
    for (int64_t slot = m_cursor; slot <= last && !capped; ++slot) {
        m_cursor = slot;
        pull_far_onto_wheel();
        auto& bucket = m_wheel[static_cast<size_t>(slot % wheel_slots)];
        if (bucket.empty()) {
            // After a whole turn of empty slots only the far calls are left: jump
            // to the first of them instead of turning the wheel slot by slot.
            if (++empty_run >= wheel_slots) {
                int64_t next = m_far.empty() ? last : std::min(last, slot_of(m_far.front().due));
                slot = std::max(slot, next - 1);
                empty_run = 0;
            }
            continue;
        }
        empty_run = 0;
        // Take the slot's calls out: the calls they make may land in it again.
        m_scratch.clear();
        m_scratch.swap(bucket);
        if (m_scratch.size() > 1) // a lambda, so the comparison is inlined into the sort
            std::sort(m_scratch.begin(), m_scratch.end(), [](const Entry& a, const Entry& b) { return earlier(a, b); });
        size_t i = 0;
        for (; i < m_scratch.size(); ++i) {
            Entry& e = m_scratch[i];
            if (e.due > now)
                break; // the rest of this slot is due later in it
            if (e.sequence >= first_new) {
                bucket.push_back(e); // made during this step: a later frame
                continue;
            }
            if (ran == max_calls_per_frame) {
                Log::error("delayed calls: more than " + std::to_string(max_calls_per_frame) +
                           " due in one frame; the rest run next frame (a call that keeps re-scheduling itself?)");
                capped = true;
                break;
            }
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
        for (; i < m_scratch.size(); ++i)
            bucket.push_back(m_scratch[i]);
    }
    // The last slot may still hold calls due later within it: it is run again.
    m_cursor = std::max(m_cursor, last);
}

} // namespace engine
