// The moments of a component and the order of a frame.
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_trace;

// Records every moment it sees, with its name, so tests can read the order.
class Recorder : public engine::Behaviour {
public:
    std::string label = "r";
    void on_create() override { g_trace.push_back(label + ":created"); }
    void on_enable() override { g_trace.push_back(label + ":enabled"); }
    void on_disable() override { g_trace.push_back(label + ":disabled"); }
    void on_first_frame() override { g_trace.push_back(label + ":first"); }
    void on_frame() override
    {
        g_trace.push_back(label + ":frame");
        invoke("Delayed", 0.0f);
        start_routine(one_step());
    }
    void after_frame() override { g_trace.push_back(label + ":after"); }
    void on_destroy() override { g_trace.push_back(label + ":destroyed"); }
    void Delayed() { g_trace.push_back(label + ":delayed"); }
    engine::Routine one_step()
    {
        co_await engine::next_frame();
        g_trace.push_back(label + ":routine");
    }
};

ENGINE_REGISTER(Recorder, "Test.Recorder")
{
    r.field("label", &Recorder::label);
    r.method("Delayed", &Recorder::Delayed);
}

class Thrower : public engine::Behaviour {
public:
    void on_frame() override { throw std::runtime_error("boom"); }
};

class Counter : public engine::Behaviour {
public:
    int frames = 0;
    void on_frame() override { ++frames; }
};

// One class of a frame walk's stretches; `Counter` above is another.
class Walker : public engine::Behaviour {
public:
    std::string label;
    bool throws = false;
    Walker* disables = nullptr;   // switched off on its first frame, with the walk going on
    bool spawns = false;          // makes a new walker on its first frame
    void on_frame() override
    {
        g_trace.push_back(label);
        if (disables) {
            disables->set_enabled(false);
            disables = nullptr;
        }
        if (spawns) {
            spawns = false;
            engine::create_object("late").add_component<Walker>().label = "late";
        }
        if (throws)
            throw std::runtime_error("walker " + label);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
    test::Harness game = test::Harness::boot({.services = false});
};

std::vector<std::string> trace_of(const std::string& label)
{
    std::vector<std::string> out;
    for (auto& t : g_trace)
        if (t.rfind(label + ":", 0) == 0)
            out.push_back(t.substr(label.size() + 1));
    return out;
}

TEST_F(LifecycleTest, FrameOrderFollowsTheMoments)
{
    auto& object = engine::create_object("A");
    object.add_component<Recorder>();
    EXPECT_EQ(trace_of("r"), (std::vector<std::string>{"created", "enabled"}));

    g_trace.clear();
    game.step();
    // first frame: the routine started in on_frame waits a frame, the delayed call
    // made in on_frame runs in the same frame's delayed-call step.
    EXPECT_EQ(trace_of("r"), (std::vector<std::string>{"first", "frame", "delayed", "after"}));

    g_trace.clear();
    game.step();
    EXPECT_EQ(trace_of("r"), (std::vector<std::string>{"frame", "delayed", "routine", "after"}));

    g_trace.clear();
    engine::destroy(object);
    EXPECT_TRUE(g_trace.empty()) << "destruction waits for the end of the frame";
    game.step();
    auto t = trace_of("r");
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], "disabled");
    EXPECT_EQ(t.back(), "destroyed");
}

TEST_F(LifecycleTest, ObjectCreatedInactiveIsCreatedOnFirstActivation)
{
    auto& parent = engine::create_object("Parent");
    parent.set_active(false);
    auto& child = engine::create_object("Child", &parent.transform());
    child.add_component<Recorder>().label = "c";
    game.step(3);
    EXPECT_TRUE(trace_of("c").empty());
    EXPECT_FALSE(child.active_in_hierarchy());

    parent.set_active(true);
    EXPECT_EQ(trace_of("c"), (std::vector<std::string>{"created", "enabled"}));
    game.step();
    EXPECT_EQ(trace_of("c")[2], "first");

    // A second activation does not create again.
    g_trace.clear();
    parent.set_active(false);
    parent.set_active(true);
    EXPECT_EQ(trace_of("c"), (std::vector<std::string>{"disabled", "enabled"}));
}

TEST_F(LifecycleTest, ExceptionInOneHookIsLoggedAndTheNextComponentRuns)
{
    auto& a = engine::create_object("Bad");
    a.add_component<Thrower>();
    auto& b = engine::create_object("Good");
    auto& counter = b.add_component<Counter>();
    game.step(2);
    EXPECT_EQ(counter.frames, 2);
    EXPECT_TRUE(game.logged_error("Bad"));
    EXPECT_TRUE(game.logged_error("frame: boom"));
    EXPECT_EQ(game.error_count(), 2u);
}

TEST_F(LifecycleTest, FrameWalkKeepsStartOrderAcrossClassesHolesAndFailures)
{
    auto walker = [](const char* label) -> Walker& {
        auto& w = engine::create_object(label).add_component<Walker>();
        w.label = label;
        return w;
    };
    Walker& a1 = walker("a1");
    Walker& a2 = walker("a2");
    Walker& a3 = walker("a3");
    auto& counter = engine::create_object("b1").add_component<Counter>();
    Walker& a4 = walker("a4");
    walker("a5");
    a2.throws = true;
    a3.disables = &a4;
    a3.spawns = true;
    (void)a1;

    game.step();
    // a4 was switched off before the walk reached it; the walker made during the
    // walk waits for the next frame; a2's failure stops nobody after it.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a1", "a2", "a3", "a5"}));
    EXPECT_EQ(counter.frames, 1);
    EXPECT_TRUE(game.logged_error("frame: walker a2"));

    g_trace.clear();
    a4.set_enabled(true);
    game.step();
    // a4 joins again at the end, after the walker made last frame.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a1", "a2", "a3", "a5", "late", "a4"}));
    EXPECT_EQ(counter.frames, 2);
    EXPECT_EQ(game.error_count(), 2u);
}

TEST_F(LifecycleTest, RefReadsEmptyAfterDestructionAndThrowsOnUse)
{
    auto& object = engine::create_object("Target");
    engine::Ref<Counter> ref = &object.add_component<Counter>();
    engine::Ref<engine::GameObject> object_ref = &object;
    engine::destroy(object);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    game.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(object_ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_THROW((void)ref->frames, engine::MissingReference);

    // A new object reusing the slot is not reached through the old handle.
    auto& other = engine::create_object("Other");
    other.add_component<Counter>();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DisabledComponentSkipsFramesButObjectStaysActive)
{
    auto& object = engine::create_object("A");
    auto& counter = object.add_component<Counter>();
    game.step();
    counter.set_enabled(false);
    game.step(3);
    EXPECT_EQ(counter.frames, 1);
    counter.set_enabled(true);
    game.step();
    EXPECT_EQ(counter.frames, 2);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject)
{
    auto& object = engine::create_object("A");
    auto& recorder = object.add_component<Recorder>();
    engine::destroy(recorder);
    game.step();
    EXPECT_EQ(object.get_component<Recorder>(), nullptr);
    EXPECT_NE(engine::find("A"), nullptr);
    EXPECT_EQ(trace_of("r").back(), "destroyed");
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime)
{
    auto& object = engine::create_object("A");
    engine::Ref<engine::GameObject> ref = &object;
    engine::destroy(object, 2.0f);
    game.run_for(1.9);
    EXPECT_TRUE(ref);
    game.run_for(0.2);
    EXPECT_FALSE(ref);
}

} // namespace
