// The delayed-call queue against a plain reference: due order with ties in
// scheduling order, each call in the first frame that reaches its time, near and
// far calls, and the per-frame cap.
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

struct Fired {
    int who;
    int frame;
};
std::vector<Fired> g_runs;
int g_frame = 0;
int g_fired = 0;

class QueueProbe : public engine::Behaviour {
public:
    int index = 0;
    void Fire() { g_runs.push_back({index, g_frame}); }
    void Count() { ++g_fired; }
};

ENGINE_REGISTER(QueueProbe, "Test.QueueProbe")
{
    r.method("Fire", &QueueProbe::Fire);
    r.method("Count", &QueueProbe::Count);
}

struct Case {
    const char* name;
    std::vector<float> delays;    // empty: random in [0, max_delay)
    float max_delay;              // seconds
    std::vector<double> frames;   // frame lengths, repeated until every call ran
    int count = 1500;             // calls, one per probe
};

TEST(DelayedCallQueue, RunsEveryCallInDueOrderInTheFirstFrameThatReachesIt)
{
    const Case cases[] = {
        {"within the wheel, steady frames", {}, 1.0f, {1.0 / 60.0}},
        {"within the wheel, uneven frames", {}, 1.0f, {0.001, 0.05, 0.0169, 0.2, 0.0003}},
        {"beyond the wheel, long frames", {}, 12.0f, {0.7, 0.016, 2.5, 0.1}},
        {"beyond the wheel, steady frames", {}, 9.0f, {1.0 / 30.0}},
        {"ties", {0.0f, 0.25f, 0.25f, 4.5f, 0.015625f, 0.0f, 4.5f}, 0.0f, {1.0 / 60.0, 0.3}},
        // Thousands of calls in one 1/64 s of game time, with and without ties.
        {"dense", {}, 0.01f, {1.0 / 60.0}, 9000},
        {"dense ties", {0.004f, 0.001f, 0.004f, 0.0095f, 0.001f}, 0.0f, {1.0 / 240.0}, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = test::Harness::boot({.services = false});
        engine::RandomSource rng(11);
        const int count = c.count;
        std::vector<QueueProbe*> recorders;
        std::vector<double> due;
        for (int i = 0; i < count; ++i) {
            auto& r = engine::create_object("R").add_component<QueueProbe>();
            r.index = i;
            recorders.push_back(&r);
        }
        const double start = engine::Time::now();
        for (int i = 0; i < count; ++i) {
            float delay = c.delays.empty() ? rng.range(0.0f, c.max_delay) : c.delays[static_cast<size_t>(i) % c.delays.size()];
            recorders[static_cast<size_t>(i)]->invoke("Fire", delay);
            due.push_back(start + delay);
        }
        g_runs.clear();
        std::vector<double> frame_end{start};
        for (g_frame = 1; g_runs.size() < size_t(count) && g_frame < 5000; ++g_frame) {
            game.engine().frame(c.frames[static_cast<size_t>(g_frame) % c.frames.size()]);
            frame_end.push_back(engine::Time::now());
        }
        ASSERT_EQ(g_runs.size(), size_t(count));
        std::vector<int> expected(static_cast<size_t>(count));
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return due[size_t(a)] < due[size_t(b)]; });
        for (size_t k = 0; k < expected.size(); ++k) {
            const Fired& run = g_runs[k];
            ASSERT_EQ(run.who, expected[k]) << "call " << k << " in the run order";
            const double d = due[size_t(run.who)];
            ASSERT_GE(frame_end[size_t(run.frame)], d) << "ran early";
            ASSERT_TRUE(run.frame == 1 || frame_end[size_t(run.frame) - 1] < d) << "ran a frame late";
        }
        EXPECT_EQ(game.engine().delayed_calls().size(), 0u);
    }
}

TEST(DelayedCallQueue, CallsOverTheCapRunNextFrameEvenWhenSpreadOverTheFrame)
{
    auto game = test::Harness::boot({.services = false});
    const size_t cap = engine::DelayedCalls::max_calls_per_frame;
    const size_t over = 5000;
    std::vector<QueueProbe*> recorders;
    for (int i = 0; i < 100; ++i)
        recorders.push_back(&engine::create_object("R").add_component<QueueProbe>());
    // Spread over a tenth of a second, so the calls fill many slots of one long frame.
    for (size_t i = 0; i < cap + over; ++i)
        recorders[i % recorders.size()]->invoke("Count", 0.1f * float(i) / float(cap + over));
    g_fired = 0;
    game.expect_error("more than 200000 due in one frame");
    game.engine().frame(0.2);
    EXPECT_EQ(size_t(g_fired), cap);
    game.engine().frame(1.0 / 60.0);
    EXPECT_EQ(size_t(g_fired), cap + over) << "the rest run in the next frame";
    EXPECT_EQ(game.engine().delayed_calls().size(), 0u);
}

TEST(DelayedCallQueue, CancelAndPendingSeeCallsWhereverTheyWait)
{
    auto game = test::Harness::boot({.services = false});
    auto& r = engine::create_object("R").add_component<QueueProbe>();
    g_runs.clear();
    for (float delay : {0.0f, 0.5f, 3.0f, 60.0f}) { // the current bucket, the wheel, far
        r.invoke("Fire", delay);
        EXPECT_TRUE(r.is_invoking("Fire")) << delay;
        r.cancel_invoke("Fire");
        EXPECT_FALSE(r.is_invoking("Fire")) << delay;
    }
    r.invoke("Count", 2.0f);
    EXPECT_TRUE(r.is_invoking("Count"));
    EXPECT_FALSE(r.is_invoking("Fire"));
    game.engine().frame(61.0);
    EXPECT_TRUE(g_runs.empty());
    EXPECT_EQ(game.engine().delayed_calls().size(), 0u);
}

// Methods named in code: not registered, reached only through the typed calls.
class TypedBase : public engine::Behaviour {
public:
    virtual void Step() = 0;
    void Boom() { throw std::runtime_error("boom"); }
};

class TypedProbe final : public TypedBase {
public:
    void Step() override { g_runs.push_back({1, g_frame}); }
    void Mark() { g_runs.push_back({2, g_frame}); }
    void Fire() { g_runs.push_back({3, g_frame}); }
};

ENGINE_REGISTER(TypedProbe, "Test.TypedProbe") { r.method("Fire", &TypedProbe::Fire); }

TEST(DelayedCallQueue, TypedCallsShareTheQueueAndAreCancelledByMethod)
{
    auto game = test::Harness::boot({.services = false});
    auto& p = engine::create_object("P").add_component<TypedProbe>();
    g_runs.clear();
    g_frame = 1;
    // One moment: typed and by-name calls run in the order they were scheduled; a
    // virtual method runs the component's override.
    p.invoke<&TypedBase::Step>(0.5f);
    p.invoke("Fire", 0.5f);
    p.invoke<&TypedProbe::Mark>(0.5f);
    p.invoke<&TypedBase::Step>(0.5f);
    EXPECT_TRUE(p.is_invoking<&TypedProbe::Mark>());
    EXPECT_TRUE(p.is_invoking("Fire"));
    game.run_for(0.5);
    std::vector<int> order;
    for (const Fired& f : g_runs)
        order.push_back(f.who);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 1}));
    EXPECT_FALSE(p.is_invoking<&TypedProbe::Mark>());

    // Cancelling one method leaves the others.
    g_runs.clear();
    p.invoke<&TypedProbe::Mark>(1.0f);
    p.invoke<&TypedBase::Step>(1.0f);
    p.cancel_invoke<&TypedProbe::Mark>();
    EXPECT_FALSE(p.is_invoking<&TypedProbe::Mark>());
    EXPECT_TRUE(p.is_invoking<&TypedBase::Step>());
    game.run_for(1.0);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].who, 1);

    // A call that throws is reported under its method's name, and the frame goes on.
    EXPECT_EQ(engine::internal::code_method<&TypedBase::Step>().name, "Step");
    p.invoke<&TypedBase::Boom>(0.0f);
    game.expect_error("delayed call Boom");
    game.step();
    EXPECT_EQ(game.engine().delayed_calls().size(), 0u);
}

} // namespace
