// How a routine ends, as its starter and a parent routine see it.
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using engine::RoutineState;

class Runner : public engine::Behaviour {
public:
    // Filled in the order the children end, not the order their parents were started.
    std::vector<RoutineState> child_ends; // what each awaited child gave its parent

    // With 0 frames the loop never suspends, so the routine is over before start_routine returns.
    engine::Routine ends_after(int frames)
    {
        for (int i = 0; i < frames; ++i)
            co_await engine::next_frame();
    }
    engine::Routine throws_after(int frames)
    {
        for (int i = 0; i < frames; ++i)
            co_await engine::next_frame();
        throw std::runtime_error("the routine broke");
    }
    engine::Routine forever()
    {
        for (;;)
            co_await engine::next_frame();
    }
    // Awaiting a child gives its end state. A child's exception is not thrown again here, so
    // push_back runs after a failure as well.
    engine::Routine parent_of(int frames, bool fail)
    {
        if (fail)
            child_ends.push_back(co_await throws_after(frames));
        else
            child_ends.push_back(co_await ends_after(frames));
    }
};

ENGINE_REGISTER(Runner, "Test.RoutineRunner") { }

class RoutineTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.services = false});
    // Declared after game because members are built in order, and creating an object needs the
    // engine that the harness boots.
    Runner& runner = engine::create_object("Runner").add_component<Runner>();
    engine::RoutineScheduler& routines = game.engine().routines();
};

TEST_F(RoutineTest, EndStateTellsDoneFailedAndStopped)
{
    // The throw reaches the log as an error, so it is announced before any routine can fail.
    game.expect_error("the routine broke");
    const auto done = runner.start_routine(runner.ends_after(2));
    const auto failed = runner.start_routine(runner.throws_after(1));
    const auto stopped = runner.start_routine(runner.forever());
    const auto at_once = runner.start_routine(runner.ends_after(0));
    EXPECT_EQ(routines.state(done), RoutineState::Suspended);
    EXPECT_EQ(routines.state(at_once), RoutineState::Done) << "ended within its first step";
    game.step();
    // Stopped after one frame and before the other two, so the state read at the end must outlast
    // later frames.
    runner.stop_routine(stopped);
    game.step(2);
    EXPECT_EQ(routines.state(done), RoutineState::Done);
    EXPECT_EQ(routines.state(failed), RoutineState::Failed);
    EXPECT_EQ(routines.state(stopped), RoutineState::Stopped);
    EXPECT_FALSE(routines.is_running(done));
    // An empty handle belongs to no routine and gives Unknown, which is distinct from the three
    // ways of ending.
    EXPECT_EQ(routines.state({}), RoutineState::Unknown);
}

TEST_F(RoutineTest, OwnerDeactivatedOrDestroyedStopsItsRoutines)
{
    const auto by_deactivation = runner.start_routine(runner.forever());
    runner.game_object().set_active(false);
    // Read without a step in between: deactivation stops the routine at once, while the
    // destruction below waits for the end of a frame.
    EXPECT_EQ(routines.state(by_deactivation), RoutineState::Stopped);

    runner.game_object().set_active(true);
    const auto by_destruction = runner.start_routine(runner.forever());
    engine::destroy(runner.game_object());
    game.step(2);
    EXPECT_EQ(routines.state(by_destruction), RoutineState::Stopped);
    EXPECT_EQ(routines.running_count(), 0u);
}

TEST_F(RoutineTest, ParentSeesHowItsChildEnded)
{
    game.expect_error("the routine broke");
    (void)runner.start_routine(runner.parent_of(1, false));
    (void)runner.start_routine(runner.parent_of(1, true));
    (void)runner.start_routine(runner.parent_of(0, false));
    game.step(3);
    // The child of 0 frames is started last but must report before the failing one; otherwise the
    // list would read Done, Failed, Done.
    EXPECT_EQ(runner.child_ends, (std::vector<RoutineState>{RoutineState::Done, RoutineState::Done, RoutineState::Failed}));
}

TEST_F(RoutineTest, EndStateIsKeptUntilItsSlotIsTakenAgain)
{
    const auto first = runner.start_routine(runner.forever());
    const auto second = runner.start_routine(runner.forever());
    const auto keep = runner.start_routine(runner.forever());
    // The order of these two stops matters: it makes the first's slot the one free longest, and so
    // the next to be taken.
    runner.stop_routine(first);
    runner.stop_routine(second);
    // Two slots free; the ended routine takes the one free longest and gives it back.
    const auto ended = runner.start_routine(runner.ends_after(0));
    // Once ended, this routine gives the slot back behind the second's. The next start therefore
    // takes the second's slot and leaves this end state readable, and the one after that
    // overwrites it.
    EXPECT_EQ(ended.index, first.index);
    (void)runner.start_routine(runner.forever()); // takes the second's slot
    EXPECT_EQ(routines.state(ended), RoutineState::Done);
    EXPECT_EQ(routines.state(second), RoutineState::Unknown) << "its slot serves another routine now";
    (void)runner.start_routine(runner.forever()); // takes the ended one's slot
    EXPECT_EQ(routines.state(ended), RoutineState::Unknown);
    // Its slot was never given up, so none of the reuse around it may touch this routine.
    EXPECT_EQ(routines.state(keep), RoutineState::Suspended);
    runner.stop_all_routines();
}

} // namespace
