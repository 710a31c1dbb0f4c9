/*
 * Runs coroutines over many frames from a table of slots. start puts a coroutine in a slot and
 * runs it to its first suspension; an awaitable leaves a Wait in the promise, and step resumes the
 * suspended routines whose Wait is over. resume runs one stretch of a body and decides how it
 * stands afterwards, while finish ends it and leaves the end state in the slot. A body may start
 * other routines, so resume can nest and the table can grow meanwhile.
 */
#include "engine/core/routine.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"

namespace engine {

bool Routine::await_suspend(Handle parent)
{
    Behaviour* owner = parent.promise().owner.get();
    if (!owner || !m_handle)
        return false; // nothing to wait for: carry on at once
    // The coroutine frame moves to the scheduler; this object keeps only m_child, through which
    // await_resume looks up the end state.
    RoutineHandle child = Engine::current().routines().start(*owner, std::move(*this));
    m_child = child;
    if (!Engine::current().routines().is_running(child))
        return false; // the child finished within its first step
    parent.promise().wait = {Wait::Kind::Child, 0, 0.0, {}, child};
    return true;
}

RoutineState Routine::await_resume() const { return m_child.is_null() ? RoutineState::Unknown : Engine::current().routines().state(m_child); }

void WaitSeconds::await_suspend(Routine::Handle h) const
{
    auto& engine = Engine::current();
    if (seconds <= 0.0)
        h.promise().wait = {Routine::Wait::Kind::Frame, engine.time().frame_count(), 0.0, {}, {}};
    else
        h.promise().wait = {Routine::Wait::Kind::Time, engine.time().frame_count(), engine.time().now() + seconds, {}, {}};
}

void NextFrame::await_suspend(Routine::Handle h) const
{
    h.promise().wait = {Routine::Wait::Kind::Frame, Engine::current().time().frame_count(), 0.0, {}, {}};
}

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine)
{
    if (!routine.valid())
        return {};
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.front();
        m_free.pop_front();
    } else {
        index = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& e = m_entries[index];
    if (++e.generation == 0)
        e.generation = 1; // 0 is never a live generation
    e.handle = routine.release();
    e.handle.promise().owner = owner;
    e.owner = owner;
    e.state = RoutineState::Suspended;
    e.stop_requested = false;
    ++m_running;
    // Built before resume, because the body may start routines that grow m_entries and leave e
    // dangling. The routine may already be over when the caller gets this handle.
    RoutineHandle handle{index, e.generation};
    resume(index);
    return handle;
}

RoutineScheduler::Entry* RoutineScheduler::find(RoutineHandle handle)
{
    if (handle.index == 0 || handle.index >= m_entries.size())
        return nullptr;
    Entry& e = m_entries[handle.index];
    return e.generation == handle.generation && e.state != RoutineState::Unknown ? &e : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::find(RoutineHandle handle) const
{
    return const_cast<RoutineScheduler*>(this)->find(handle);
}

bool RoutineScheduler::is_running(RoutineHandle handle) const
{
    const Entry* e = find(handle);
    return e && live(e->state) && !e->stop_requested;
}

RoutineState RoutineScheduler::state(RoutineHandle handle) const
{
    const Entry* e = find(handle);
    return e ? e->state : RoutineState::Unknown;
}

void RoutineScheduler::stop(RoutineHandle handle)
{
    Entry* e = find(handle);
    if (!e)
        return;
    uint32_t index = handle.index;
    if (e->state == RoutineState::Running)
        e->stop_requested = true; // it is on the stack: finish once it suspends
    else if (e->state == RoutineState::Suspended)
        finish(index, RoutineState::Stopped);
}

void RoutineScheduler::stop_all(const Behaviour& owner)
{
    const ObjectId id = owner.id();
    for (uint32_t i = 1; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (e.owner.id() != id || !live(e.state))
            continue;
        if (e.state == RoutineState::Running)
            e.stop_requested = true;
        else if (e.state == RoutineState::Suspended)
            finish(i, RoutineState::Stopped);
    }
}

bool RoutineScheduler::wait_over(const Routine::Wait& wait, uint64_t frame, double now) const
{
    switch (wait.kind) {
    case Routine::Wait::Kind::None:
        return true;
    case Routine::Wait::Kind::Frame:
        return frame > wait.frame;
    case Routine::Wait::Kind::Time:
        return frame > wait.frame && now >= wait.time;
    case Routine::Wait::Kind::Until:
        // An empty predicate never ends the wait: the routine stays suspended until it is stopped.
        return wait.until && wait.until();
    case Routine::Wait::Kind::Child:
        return !is_running(wait.child);
    }
    return true;
}

void RoutineScheduler::step(uint64_t frame, double now)
{
    // Routines started during this step wait for their own first resume: they have
    // just run up to their first wait.
    const size_t count = m_entries.size();
    // Slots are visited by index, which decides when a parent sees its child end. A parent in slot
    // 3 resumes in the same step if its child ends in slot 2, but one step later if the child ends
    // in slot 5.
    for (uint32_t i = 1; i < count; ++i) {
        Entry& e = m_entries[i];
        if (e.state != RoutineState::Suspended)
            continue;
        // Tested before the wait condition, since a predicate may use the owner.
        if (!e.owner) {
            finish(i, RoutineState::Stopped); // its owner is gone (destruction stops routines first)
            continue;
        }
        auto& promise = e.handle.promise();
        bool over;
        try {
            over = wait_over(promise.wait, frame, now);
        } catch (...) {
            report_exception(e.owner.get(), "routine wait condition");
            finish(i, RoutineState::Failed);
            continue;
        }
        if (over)
            resume(i);
    }
}

void RoutineScheduler::resume(uint32_t index)
{
    Entry* e = &m_entries[index];
    e->state = RoutineState::Running;
    // Cleared before the body runs, as its next co_await writes a new Wait; clearing afterwards
    // would erase that one and end the wait at the next step.
    e->handle.promise().wait = {};
    Routine::Handle handle = e->handle;
    handle.resume();
    // Starting routines inside the step may have grown the table.
    e = &m_entries[index];
    // A body that threw also reads as done(), so the exception is tested first, or Failed would
    // become Done. The stop request comes last: a routine that stops itself and then returns
    // without suspending again ends as Done.
    if (handle.promise().exception) {
        try {
            std::rethrow_exception(handle.promise().exception);
        } catch (...) {
            report_exception(e->owner.get(), "routine");
        }
        finish(index, RoutineState::Failed);
    } else if (handle.done()) {
        finish(index, RoutineState::Done);
    } else if (e->stop_requested) {
        finish(index, RoutineState::Stopped);
    } else {
        e->state = RoutineState::Suspended;
    }
}

void RoutineScheduler::finish(uint32_t index, RoutineState state)
{
    Entry& e = m_entries[index];
    // Kept in a local because destructors run by destroy may start a routine that reuses this slot
    // or reallocates the table; e must not be used after that.
    Routine::Handle handle = e.handle;
    e.handle = {};
    e.owner.reset();
    e.state = state;
    e.stop_requested = false;
    m_free.push_back(index);
    --m_running;
    // Destroying the frame runs the destructors of its locals, which may stop or
    // start other routines; the slot has ended already, so that is safe.
    if (handle)
        handle.destroy();
}

void RoutineScheduler::clear()
{
    for (uint32_t i = 1; i < m_entries.size(); ++i)
        if (m_entries[i].state == RoutineState::Suspended)
            finish(i, RoutineState::Stopped);
}

} // namespace engine
