#pragma once
// Routines: multi-frame behaviour written as C++20 coroutines.
//
//     engine::Routine Door::open_slowly() {
//         co_await engine::wait_seconds(2.0);     // game time: frozen at time scale 0
//         co_await engine::next_frame();
//         co_await engine::wait_until([this] { return m_ready; });
//         co_await other_routine();               // runs as a child; resumes when it ends
//     }
//     start_routine(open_slowly());
//
// A `Routine` is move-only and owns its coroutine frame until it is started; the
// engine's `RoutineScheduler` owns it from then on. A routine is created suspended,
// runs up to its first wait when started, and is resumed on the main thread in the
// routine step of a frame (after delayed calls, before `after_frame`) once its wait
// is over. It ends when its body returns (Done), fails when its body throws (Failed:
// logged, the game goes on), and is stopped — its frame destroyed, so its locals are
// released — when its owner's object is deactivated or destroyed, or by
// `stop_routine` (Stopped). `RoutineScheduler::state(handle)` tells which, and
// `co_await child()` gives the child's end state.
//
// The scheduler holds its owner by handle (`Ref`), never by address: a routine whose
// owner is gone is never resumed.

#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"

#include <coroutine>
#include <deque>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;

// Where a routine stands. Suspended while it waits, Running while its body runs (seen
// from inside it); Done, Failed or Stopped once it is over. Unknown for a null
// handle, and for one whose routine ended so long ago that its slot serves another.
enum class RoutineState : uint8_t { Unknown, Suspended, Running, Done, Failed, Stopped };

class [[nodiscard]] Routine {
public:
    struct Wait {
        enum class Kind : uint8_t { None, Frame, Time, Until, Child };
        Kind kind = Kind::None;
        uint64_t frame = 0;          // Frame: resume in a frame after this one
        double time = 0.0;           // Time: resume when game time reaches this
        std::function<bool()> until; // Until: resume when this returns true
        RoutineHandle child;         // Child: resume when this routine is over
    };

    struct promise_type {
        Wait wait;
        std::exception_ptr exception;
        Ref<Behaviour> owner; // set when started

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { }
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) { }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Routine()
    {
        if (m_handle)
            m_handle.destroy();
    }

    bool valid() const { return static_cast<bool>(m_handle); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(m_handle, {}); }

    // `co_await child_routine()` inside a routine: the child starts at once under
    // the same owner, and the parent resumes once the child is over, with the
    // child's end state (Done, Failed or Stopped; Unknown when there was no child).
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    RoutineState await_resume() const;

private:
    explicit Routine(Handle handle) : m_handle(handle) { }
    Handle m_handle;
    RoutineHandle m_child; // while awaited as a child: the child, once started
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept { }
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept { }
};

// Resumes the routine in the first routine step in which `predicate` returns true.
// Other awaitables (a web request, say) derive from it and add `await_resume`.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = {Routine::Wait::Kind::Until, 0, 0.0, predicate, {}}; }
    void await_resume() const noexcept { }
};

// Waits `seconds` of game time; a wait of 0 or less lasts until the next frame.
inline WaitSeconds wait_seconds(double seconds) { return {seconds}; }
inline NextFrame next_frame() { return {}; }
inline WaitUntil wait_until(std::function<bool()> predicate) { return {std::move(predicate)}; }

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Behaviour& owner, Routine routine);
    // Stopping a routine from inside itself is allowed: it ends at its next suspension.
    void stop(RoutineHandle handle);
    void stop_all(const Behaviour& owner);
    bool is_running(RoutineHandle handle) const;
    // How the routine stands, or how it ended. An ended routine's state is kept until
    // its slot is taken by a new routine; the slot free longest is taken first.
    RoutineState state(RoutineHandle handle) const;
    size_t running_count() const { return m_running; }

    // Resumes every routine whose wait is over. `frame` and `now` are the frame
    // count and game time of the frame being run.
    void step(uint64_t frame, double now);
    // Destroys every routine (engine shutdown).
    void clear();

private:
    // A slot. While a routine runs in it, `handle` owns its frame; once it ends the
    // slot keeps the end state (for `state`) until a new routine takes it, which
    // moves the generation on.
    struct Entry {
        Routine::Handle handle;
        Ref<Behaviour> owner;
        uint32_t generation = 0;
        RoutineState state = RoutineState::Unknown;
        bool stop_requested = false;
    };

    static bool live(RoutineState s) { return s == RoutineState::Suspended || s == RoutineState::Running; }

    bool wait_over(const Routine::Wait& wait, uint64_t frame, double now) const;
    void resume(uint32_t index);
    void finish(uint32_t index, RoutineState state);
    Entry* find(RoutineHandle handle);
    const Entry* find(RoutineHandle handle) const;

    std::vector<Entry> m_entries{Entry{}}; // slot 0 is never used
    std::deque<uint32_t> m_free;           // ended slots, longest free first
    size_t m_running = 0;
};

} // namespace engine
