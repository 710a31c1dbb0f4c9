#pragma once
// The one scheduler of delayed calls by method name. Calls run in the delayed-call
// step of a frame once game time has reached their due time, in due order (ties in
// the order they were scheduled). A call scheduled while the step runs waits for a
// later frame even when it is already due, so a method that re-schedules itself with
// no delay runs once per frame instead of hanging the game; and at most
// `max_calls_per_frame` run in one frame, the rest being left for the next one with
// an error logged, so a runaway chain shows up in the log.

#include "engine/core/object.h"
#include "engine/core/type_info.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Behaviour;

class DelayedCalls {
public:
    static constexpr size_t max_calls_per_frame = 200'000;

    void schedule(Behaviour& target, const MethodInfo& method, double due);
    void cancel(const Behaviour& target, std::string_view method = {});
    bool pending(const Behaviour& target, std::string_view method) const;
    size_t size() const { return m_heap.size(); }

    // Runs the calls that are due at game time `now`.
    void run_due(double now);
    void clear() { m_heap.clear(); }

private:
    struct Entry {
        double due;
        uint64_t sequence;
        ObjectId target;
        const MethodInfo* method; // null once cancelled
    };
    static bool later(const Entry& a, const Entry& b)
    {
        return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }

    std::vector<Entry> m_heap; // a min-heap on (due, sequence)
    uint64_t m_next_sequence = 0;
};

} // namespace engine
