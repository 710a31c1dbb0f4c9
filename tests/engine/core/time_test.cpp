// Delayed calls, routines and time scale.
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kept outside Clock so that it can be read after the component is destroyed. It outlives a single
// test, so a test sets it to zero before counting; g_order is cleared likewise.
int g_rings_total = 0;
std::vector<std::string> g_order;

class Clock : public engine::Behaviour {
public:
    int rings = 0;
    int steps = 0;
    bool routine_done = false;
    void Ring()
    {
        ++rings;
        ++g_rings_total;
    }
    void Note() { g_order.push_back(game_object().name()); }
    void Again()
    {
        ++rings;
        invoke("Again", 0.0f); // a call that keeps re-scheduling itself
    }
    engine::Routine waiter(double seconds)
    {
        co_await engine::wait_seconds(seconds);
        routine_done = true;
    }
    engine::Routine stepper()
    {
        // Never returns by itself; it ends only when stopped or when its object is deactivated.
        // Counting before the wait means the first step is taken at start.
        for (;;) {
            ++steps;
            co_await engine::next_frame();
        }
    }
    engine::Routine parent()
    {
        // Suspends until the child routine has finished, so steps can only rise after routine_done
        // is set.
        co_await waiter(1.0);
        ++steps;
    }
};

ENGINE_REGISTER(Clock, "Test.Clock")
{
    // Only methods called by name through invoke() are listed. The routines are started directly
    // and need no entry.
    r.method("Ring", &Clock::Ring);
    r.method("Again", &Clock::Again);
    r.method("Note", &Clock::Note);
}

class TimeTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.services = false});
    // Must stay declared after game: members are initialised in declaration order, and
    // create_object needs the booted engine. The reference is dead once a test destroys the
    // object.
    Clock& clock = engine::create_object("Clock").add_component<Clock>();
};

TEST_F(TimeTest, DelayedCallRunsWhenGameTimeIsDue)
{
    clock.invoke("Ring", 1.0f);
    game.run_for(0.95);
    EXPECT_EQ(clock.rings, 0);
    EXPECT_TRUE(clock.is_invoking("Ring"));
    // Brings the total to 1.05 s. The checks sit on both sides of the 1 s mark, so they do not
    // depend on a frame landing exactly on it.
    game.run_for(0.1);
    EXPECT_EQ(clock.rings, 1);
    EXPECT_FALSE(clock.is_invoking("Ring"));
}

TEST_F(TimeTest, DelayedCallsAndRoutineWaitsFreezeAtTimeScaleZero)
{
    clock.invoke("Ring", 0.5f);
    clock.start_routine(clock.waiter(0.5));
    engine::Time::set_scale(0.0f);
    // Ten times the delay passes, but none of it is game time, so the full 0.5 s is still to run
    // when the scale goes back to 1.
    game.run_for(5.0);
    EXPECT_EQ(clock.rings, 0);
    EXPECT_FALSE(clock.routine_done);
    EXPECT_EQ(engine::Time::delta(), 0.0f);

    engine::Time::set_scale(1.0f);
    game.run_for(0.6);
    EXPECT_EQ(clock.rings, 1);
    EXPECT_TRUE(clock.routine_done);
}

TEST_F(TimeTest, DelayedCallOnDestroyedComponentDoesNotRun)
{
    g_rings_total = 0;
    clock.invoke("Ring", 0.5f);
    engine::destroy(clock.game_object());
    game.run_for(1.0);
    // Reads the global, because clock refers to a destroyed component by now.
    EXPECT_EQ(g_rings_total, 0);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST_F(TimeTest, UnknownMethodNameIsAnErrorNotACrash)
{
    clock.invoke("NoSuchMethod", 0.1f);
    // The error is logged when the call is scheduled, before any frame runs.
    EXPECT_TRUE(game.logged_error("delayed call to unknown method 'NoSuchMethod'"));
    game.run_for(0.2);
}

TEST_F(TimeTest, CancelledCallsDoNotRun)
{
    clock.invoke("Ring", 0.2f);
    clock.invoke("Ring", 0.3f);
    // Cancels by name, so both pending calls go and not just the latest.
    clock.cancel_invoke("Ring");
    game.run_for(0.5);
    EXPECT_EQ(clock.rings, 0);
}

TEST_F(TimeTest, FarAndNearCallsRunInDueOrderAcrossALongJump)
{
    // 10 s and 6 s lie beyond the scheduler's near horizon; long frames jump past
    // them and every call still runs in due order, ties in scheduling order.
    g_order.clear();
    auto& a = engine::create_object("A").add_component<Clock>();
    auto& b = engine::create_object("B").add_component<Clock>();
    // The later call is scheduled first on purpose: running the two far calls in scheduling order
    // would give A, B, A, B and not the A, B, B, A expected below.
    a.invoke("Note", 10.0f);
    b.invoke("Note", 6.0f);
    a.invoke("Note", 0.5f);
    b.invoke("Note", 0.5f);
    game.run_for(0.4);
    EXPECT_TRUE(g_order.empty());
    game.run_for(0.2);
    EXPECT_EQ(g_order, (std::vector<std::string>{"A", "B"}));
    game.engine().frame(5.3); // game time 5.9: the 6 s call waits
    EXPECT_EQ(g_order.size(), 2u);
    game.engine().frame(4.2); // 10.1: both remaining calls are due, 6 s first
    EXPECT_EQ(g_order, (std::vector<std::string>{"A", "B", "B", "A"}));
    EXPECT_EQ(game.engine().delayed_calls().size(), 0u);
}

TEST_F(TimeTest, SelfReschedulingCallRunsOncePerFrame)
{
    clock.invoke("Again", 0.0f);
    // A zero delay means the next frame. If a call rescheduled during a frame also ran in that
    // frame, this step would not end.
    game.step(5);
    EXPECT_EQ(clock.rings, 5);
}

TEST_F(TimeTest, RoutineStopsWhenItsObjectIsDeactivated)
{
    clock.start_routine(clock.stepper());
    EXPECT_EQ(clock.steps, 1) << "a routine runs up to its first wait when started";
    game.step(3);
    EXPECT_EQ(clock.steps, 4);
    clock.game_object().set_active(false);
    clock.game_object().set_active(true);
    game.step(3);
    // Deactivating ends the routine for good and reactivating does not resume it: one count at
    // start plus three frames gives 4, and it stays there.
    EXPECT_EQ(clock.steps, 4);
    EXPECT_EQ(game.engine().routines().running_count(), 0u);
}

TEST_F(TimeTest, RoutineAwaitingAChildResumesWhenTheChildEnds)
{
    clock.start_routine(clock.parent());
    game.run_for(0.9);
    EXPECT_FALSE(clock.routine_done);
    EXPECT_EQ(clock.steps, 0);
    game.run_for(0.2);
    EXPECT_TRUE(clock.routine_done);
    // Leaves one more frame for the parent, which may resume only after the frame in which its
    // child ended.
    game.step();
    EXPECT_EQ(clock.steps, 1);
}

TEST_F(TimeTest, StopRoutineByHandle)
{
    auto handle = clock.start_routine(clock.stepper());
    game.step();
    clock.stop_routine(handle);
    game.step(3);
    // One count at start and one from the single frame before the stop.
    EXPECT_EQ(clock.steps, 2);
    EXPECT_FALSE(game.engine().routines().is_running(handle));
}

TEST(RandomTest, IntegerRangeIsHalfOpenAndSeeded)
{
    engine::RandomSource a(42), b(42);
    bool saw_low = false, saw_high = false;
    // The range has 20 values, so the chance that 2000 draws miss a given one is 0.95 to the power
    // 2000, less than one in 10^40. With a fixed seed the outcome is also repeatable.
    for (int i = 0; i < 2000; ++i) {
        int v = a.range(20, 40);
        ASSERT_EQ(v, b.range(20, 40));
        ASSERT_GE(v, 20);
        ASSERT_LT(v, 40);
        saw_low |= v == 20;
        saw_high |= v == 39;
    }
    EXPECT_TRUE(saw_low && saw_high);
    // An empty range gives back its lower bound and does not fail.
    EXPECT_EQ(a.range(5, 5), 5);
    float f = a.range(1.0f, 2.0f);
    // Unlike the integer form, the float form may return its upper bound.
    EXPECT_TRUE(f >= 1.0f && f <= 2.0f);
}

} // namespace
