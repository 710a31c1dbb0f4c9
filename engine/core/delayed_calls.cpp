#include "engine/core/delayed_calls.h"

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

#include <algorithm>
#include <string>

namespace engine {

void DelayedCalls::schedule(Behaviour& target, const MethodInfo& method, double due)
{
    m_heap.push_back({due, m_next_sequence++, target.id(), &method});
    std::push_heap(m_heap.begin(), m_heap.end(), later);
}

void DelayedCalls::cancel(const Behaviour& target, std::string_view method)
{
    for (auto& e : m_heap)
        if (e.target == target.id() && e.method && (method.empty() || e.method->name == method))
            e.method = nullptr;
}

bool DelayedCalls::pending(const Behaviour& target, std::string_view method) const
{
    return std::any_of(m_heap.begin(), m_heap.end(), [&](const Entry& e) {
        return e.target == target.id() && e.method && (method.empty() || e.method->name == method);
    });
}

void DelayedCalls::run_due(double now)
{
    const uint64_t first_new = m_next_sequence;
    size_t ran = 0;
    // Calls scheduled during this step are pushed back into the heap and can rise to
    // the top; they are set aside and put back afterwards.
    std::vector<Entry> deferred;
    while (!m_heap.empty() && m_heap.front().due <= now) {
        if (ran == max_calls_per_frame) {
            Log::error("delayed calls: more than " + std::to_string(max_calls_per_frame) +
                       " due in one frame; the rest run next frame (a call that keeps re-scheduling itself?)");
            break;
        }
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        Entry e = m_heap.back();
        m_heap.pop_back();
        if (e.sequence >= first_new) {
            deferred.push_back(e);
            continue;
        }
        if (!e.method)
            continue;
        Object* target = internal::ObjectTable::instance().get(e.target);
        if (!target)
            continue; // destroyed before its time: dropped
        ++ran;
        guarded(target, "delayed call " + e.method->name, [&] { e.method->call(*target, Arg{}); });
    }
    for (auto& e : deferred) {
        m_heap.push_back(e);
        std::push_heap(m_heap.begin(), m_heap.end(), later);
    }
}

} // namespace engine
