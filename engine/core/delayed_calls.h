#pragma once
// The one scheduler of delayed calls by method name. Calls run in the delayed-call
// step of a frame once game time has reached their due time, in due order (ties in
// the order they were scheduled). A call scheduled while the step runs waits for a
// later frame even when it is already due, so a method that re-schedules itself with
// no delay runs once per frame instead of hanging the game; and at most
// `max_calls_per_frame` run in one frame, the rest being left for the next one with
// an error logged, so a runaway chain shows up in the log.
//
// Calls are kept on a timing wheel: slots of 1/4096 s of game time covering the
// next 4 s, each an unsorted list, so scheduling is an append and each frame sorts
// only the few short slots that fell due. Calls further out wait in a heap and move onto the
// wheel as it turns.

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
    void cancel(const Behaviour& target, std::string_view method = {});
    bool pending(const Behaviour& target, std::string_view method) const;
    size_t size() const { return m_count; }

    // Runs the calls that are due at game time `now`.
    void run_due(double now);
    void clear();

private:
    struct Entry {
        double due;
        uint64_t sequence;
        ObjectId target;
        const MethodInfo* method; // null once cancelled
    };
    static constexpr int64_t slots_per_second = 4096;
    static constexpr int64_t wheel_slots = 16384;

    static int64_t slot_of(double due) { return static_cast<int64_t>(due * slots_per_second); }
    static bool earlier(const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.sequence < b.sequence; }
    static bool later(const Entry& a, const Entry& b) { return earlier(b, a); }
    void place(const Entry& e);
    void pull_far_onto_wheel();
    template <class F>
    void for_each_entry(F&& f);
    template <class F>
    void for_each_entry(F&& f) const;

    std::array<std::vector<Entry>, wheel_slots> m_wheel;
    std::vector<Entry> m_far; // a min-heap on (due, sequence): beyond the wheel
    int64_t m_cursor = 0;     // every slot before this one has been run
    size_t m_count = 0;
    uint64_t m_next_sequence = 0;
    std::vector<Entry> m_scratch;
};

} // namespace engine
