// The runtime core: per-frame dispatch, delayed calls, routines, templates, scenes,
// and the patrol workload (a herd walking square routes) against a plain loop.
#include "bench/bench.h"

#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------
// dispatch: a trivial every-frame hook on N components vs a virtual call per
// element of a plain list.

class Ticker final : public engine::Behaviour {
public:
    // Gives the hook a side effect to leave behind, so that a call to it is not empty work.
    uint64_t ticks = 0;
    void on_frame() override { ++ticks; }
};

// The engine's frames are timed first, then the same Ticker components are called through their
// base class pointer for as many frames. Both sides therefore touch the same objects and differ in
// what surrounds the calls.
HUNT_BENCH("dispatch")
{
    for (int n : {1000, 10000, 100000}) {
        // Fewer frames for the largest size keep its run short: 100 frames of 100,000 are 10
        // million calls, against 6 million for 600 frames of 10,000.
        const int frames = n >= 100000 ? 100 : 600;
        // A new engine for each size, so the components of the size before are not stepped along
        // with these.
        engine::Engine engine;
        // The plain loop calls the same components' hook through a virtual call,
        // so the ratio is what the engine's frame adds over the bare calls.
        std::vector<engine::Behaviour*> plain;
        for (int i = 0; i < n; ++i)
            plain.push_back(&engine.create_object("t").add_component<Ticker>());
        engine.step(); // first frames
        double ours = bench::best_seconds(3, [&] {
            for (int f = 0; f < frames; ++f)
                engine.step();
        });
        double loop = bench::best_seconds(3, [&] {
            for (int f = 0; f < frames; ++f) {
                // DoNotOptimize makes the compiler treat the pointer as unknown, and ClobberMemory
                // makes it treat the counters as read. Without them it could merge or drop calls,
                // and the ratio would compare against nothing.
                for (auto* p : plain) {
                    benchmark::DoNotOptimize(p);
                    p->on_frame();
                }
                benchmark::ClobberMemory();
            }
        });
        double per = ours * 1e9 / frames / n;
        bench::line("dispatch", n, {{"ns_per_component", per}, {"ratio_to_loop", ours / loop}});
    }
}

// ---------------------------------------------------------------------------
// delayed calls: 1,000,000 calls by name, scheduled and run over 600 frames.

uint64_t g_calls_run = 0;

class Caller final : public engine::Behaviour {
public:
    void Fire() { ++g_calls_run; }
};

// invoke finds the method by this string, so it has to match the name passed in the benchmark
// below.
ENGINE_REGISTER(Caller, "Bench.Caller") { r.method("Fire", &Caller::Fire); }

HUNT_BENCH("delayed_calls")
{
    // The passes must stay odd for the middle element of the sorted times to be the true median.
    const int total = 1'000'000, frames = 600, callers = 1000, passes = 3;
    engine::Engine engine;
    std::vector<Caller*> list;
    for (int i = 0; i < callers; ++i)
        list.push_back(&engine.create_object("c").add_component<Caller>());
    // The fixed seed gives the same sequence of delays each time the program runs. It is not
    // reseeded between passes, so each pass draws its own.
    engine::RandomSource rng(3);
    // Three passes on one engine: the median is printed, and the first (while the
    // queue's memory is still being made) beside it.
    std::vector<double> ns;
    for (int pass = 0; pass < passes; ++pass) {
        // Reset for each pass, so the printed "ran" counts the last pass alone; it equals the
        // total when each of its calls has run.
        g_calls_run = 0;
        // Rounded up so the scheduling fits in the planned frames: 1,000,000 / 600 + 1 = 1,667 a
        // frame, which makes 998,533 after 599 frames and leaves 1,467 for the last one.
        const int per_frame = total / frames + 1;
        int scheduled = 0;
        double start = bench::now_seconds();
        // Scheduling and running overlap. Once all calls are scheduled the loop goes on stepping
        // until the queue is empty, as the last calls may wait up to a second, so the time covers
        // both halves of a call's life.
        for (int f = 0; scheduled < total || engine.delayed_calls().size() > 0; ++f) {
            for (int k = 0; k < per_frame && scheduled < total; ++k, ++scheduled)
                list[static_cast<size_t>(scheduled % callers)]->invoke("Fire", rng.range(0.0f, 1.0f));
            engine.step();
            // A bound on the loop: should the queue never empty, the pass ends after about 2,400
            // frames instead of hanging.
            if (f > frames * 4)
                break;
        }
        ns.push_back((bench::now_seconds() - start) * 1e9 / total);
    }
    // Taken before the sort, which loses the order of the passes.
    const double first = ns.front();
    std::sort(ns.begin(), ns.end());
    bench::line("delayed_calls", total, {{"ns_per_call", ns[ns.size() / 2]}, {"first_pass_ns", first}, {"ran", double(g_calls_run)}});
}

// ---------------------------------------------------------------------------
// routines: 100,000 routines each waiting one frame at a time, 600 frames.

class Waiter final : public engine::Behaviour {
public:
    uint64_t resumes = 0;
    // Never finishes by itself: each turn suspends until the next frame and then counts one
    // resume, so a routine costs one suspend and one resume per frame.
    engine::Routine loop()
    {
        for (;;) {
            co_await engine::next_frame();
            ++resumes;
        }
    }
};

HUNT_BENCH("routines")
{
    const int routines = 100'000, frames = 600, owners = 1000;
    engine::Engine engine;
    std::vector<Waiter*> list;
    for (int i = 0; i < owners; ++i)
        list.push_back(&engine.create_object("w").add_component<Waiter>());
    // Handed out in turn, so each of the 1,000 owners runs 100 routines.
    for (int i = 0; i < routines; ++i)
        list[static_cast<size_t>(i % owners)]->start_routine(list[static_cast<size_t>(i % owners)]->loop());
    // One frame left out of the timing, so that the cost of starting up does not fall on the timed
    // frames.
    engine.step();
    double seconds = bench::best_seconds(1, [&] {
        for (int f = 0; f < frames; ++f)
            engine.step();
    });
    // Divided by routines times frames, here 60 million resumes.
    bench::line("routines", routines, {{"ns_per_resume", seconds * 1e9 / (double(routines) * frames)}});
}

// ---------------------------------------------------------------------------
// templates and scenes, from content written to a temporary folder.

class Part final : public engine::Behaviour {
public:
    // A number, a string and an object reference, so loading content exercises three kinds of
    // field.
    float speed = 0.0f;
    std::string label;
    engine::Ref<engine::GameObject> target;
};
// The type name and the field names are the ones the JSON in write_bench_content uses; a rename
// has to be made in both places.
ENGINE_REGISTER(Part, "Bench.Part")
{
    r.field("speed", &Part::speed);
    r.field("label", &Part::label);
    r.field("target", &Part::target);
}

// Returns the content root, which the caller has to remove. The process id in the name keeps two
// runs at the same time from writing into one folder. Each stream is a temporary that closes at
// the end of its statement, so the files are complete on return.
std::filesystem::path write_bench_content()
{
    auto root = std::filesystem::temp_directory_path() / ("hunt-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "resources");
    std::ofstream(root / "build.json") << R"({"scenes": ["Big"]})";
    // A template of 20 objects and 30 components (10 objects carry two).
    engine::Json children = engine::Json::array();
    // The root and 19 children make 20 objects. The root has 2 components, P1 to P9 two each and
    // P10 to P19 one each: 2 + 18 + 10 = 30.
    for (int i = 1; i < 20; ++i) {
        engine::Json comps = engine::Json::array();
        comps.push_back({{"type", "Bench.Part"}, {"speed", i}, {"label", "part"}, {"target", "@Herd"}});
        if (i < 10)
            comps.push_back({{"type", "Bench.Part"}, {"speed", -i}});
        children.push_back({{"name", "P" + std::to_string(i)}, {"position", {i, 0, 0}}, {"components", comps}});
    }
    engine::Json templ = {{"name", "Herd"},
                          {"components", engine::Json::array({{{"type", "Bench.Part"}, {"target", "@Herd/P3"}},
                                                              {{"type", "Bench.Part"}, {"speed", 2}}})},
                          {"children", children}};
    std::ofstream(root / "resources" / "Herd.json") << templ.dump();
    engine::Json objects = engine::Json::array();
    for (int i = 0; i < 1000; ++i)
        objects.push_back({{"name", "O" + std::to_string(i)},
                           {"position", {i, 0, i}},
                           {"components", engine::Json::array({{{"type", "Bench.Part"}, {"speed", i}, {"target", "@O0"}}})}});
    std::ofstream(root / "scenes" / "Big.json") << engine::Json{{"objects", objects}}.dump();
    return root;
}

HUNT_BENCH("instantiate")
{
    auto root = write_bench_content();
    engine::Engine engine;
    engine.set_content(std::make_unique<engine::ContentLibrary>(root));
    auto templ = engine::load_template("Herd");
    const int count = 2000, rounds = 5;
    // Rounds of 2,000, each destroyed before the next, so that one slow moment of a
    // shared machine does not make the figure: the median round is printed, and the
    // first (into memory the process has never used) beside it.
    std::vector<double> each;
    std::vector<engine::Ref<engine::GameObject>> made;
    // Room for a whole round up front, so growth of the vector is not timed as part of
    // instantiating.
    made.reserve(count);
    for (int r = 0; r < rounds; ++r) {
        double start = bench::now_seconds();
        for (int i = 0; i < count; ++i)
            made.push_back(engine::instantiate(templ));
        // The clock is read before the destroying and the step below, so the figure covers
        // instantiating alone.
        each.push_back((bench::now_seconds() - start) * 1e6 / count);
        for (auto& m : made)
            engine::destroy(m);
        made.clear();
        engine.step();
    }
    const double first = each.front();
    std::sort(each.begin(), each.end());
    // The object and component counts are written by hand and have to follow the template in
    // write_bench_content.
    bench::line("instantiate", count,
                {{"us_each", each[each.size() / 2]}, {"first_round_us", first}, {"objects", 20}, {"components", 30}});
    std::filesystem::remove_all(root);
}

HUNT_BENCH("scene_load")
{
    auto root = write_bench_content();
    engine::Engine engine;
    engine.set_content(std::make_unique<engine::ContentLibrary>(root));
    // Five loads into one engine with the fastest kept, so a slower first load does not show in
    // the figure.
    double seconds = bench::best_seconds(5, [&] { engine.scenes().load_now("Big"); });
    bench::line("scene_load", 1000, {{"ms", seconds * 1e3}});
    std::filesystem::remove_all(root);
}

// ---------------------------------------------------------------------------
// patrol: per node, walk a 4-waypoint square at 3 units/s (advance within 0.5),
// test the distance to a player walking a circle (< 40), and every 4 s of game
// time start a 1 s delayed call. Fixed 1/60 s frames, 30 warm-up, 600 timed.

constexpr float half_width = 5.0f;
constexpr float speed = 3.0f;
// The corners of a unit square in walking order. Scaled by half_width they give sides of 10 units,
// which leaves 2 units between neighbouring squares on the 12 unit grid.
const glm::vec3 corners[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
uint64_t g_timers_fired = 0;

class PatrolPlayer final : public engine::Behaviour {
public:
    int frame = 0;
    void on_frame() override
    {
        ++frame;
        // Time comes from the component's own frame count, which is 1 on the first frame, so the
        // plain loop can repeat the same path from its frame number.
        float t = frame * (1.0f / 60.0f);
        transform().set_position({60.0f + 50.0f * std::cos(t * 0.3f), 1.7f, 60.0f + 50.0f * std::sin(t * 0.3f)});
    }
};

class Patroller final : public engine::Behaviour {
public:
    glm::vec3 waypoints[4];
    int index = 0;
    engine::Transform* player = nullptr; // the bench owns the player for the whole run
    float timer = 0.0f;
    bool reacting = false;

    void on_frame() override
    {
        const float dt = engine::Time::delta();
        engine::Transform& t = transform();
        glm::vec3 pos = t.local_position();
        glm::vec3 to = waypoints[index] - pos;
        float d = glm::length(to);
        // Within reach of a corner the node only picks the next one and does not move that frame.
        // This also keeps a distance of zero out of the division below. Otherwise it moves by a
        // fraction of the way: at 1/60 s the step is 0.05, so from 7.07 away it covers 0.05 / 7.07
        // of the vector. The min stops a long frame from overshooting.
        if (d < 0.5f)
            index = (index + 1) % 4;
        else
            t.set_local_position(pos + to * (std::min(speed * dt, d) / d));
        reacting = glm::distance(pos, player->local_position()) < 40.0f;
        timer += dt;
        if (timer >= 4.0f) {
            // Subtracting keeps the remainder past four seconds, so the average interval stays at
            // four seconds rather than drifting with the frame length.
            timer -= 4.0f;
            invoke("OnTimer", 1.0f);
        }
    }
    void OnTimer() { ++g_timers_fired; }
};
ENGINE_REGISTER(Patroller, "Bench.Patroller") { r.method("OnTimer", &Patroller::OnTimer); }

// The state of a Patroller as bare data, with its position held directly instead of in a
// transform.
struct PlainNode {
    glm::vec3 position;
    glm::vec3 waypoints[4];
    int index = 0;
    float timer = 0.0f;
    bool reacting = false;
};

HUNT_BENCH("patrol")
{
    for (int n : {1000, 10000}) {
        const int warmup = 30, frames = 600;
        // The side of the smallest square grid that holds n nodes: 32 for 1,000 and 100 for
        // 10,000. With 32, node 33 stands in column 1, row 1, at (12, 0, 12).
        const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
        double ours;
        {
            // The inner scope destroys the engine and its objects before the plain loop is built
            // and timed.
            engine::Engine engine;
            auto& player = engine.create_object("Player");
            player.add_component<PatrolPlayer>();
            for (int i = 0; i < n; ++i) {
                glm::vec3 c((i % side) * 12.0f, 0.0f, (i / side) * 12.0f);
                auto& node = engine.create_object("Animal");
                node.transform().set_position(c);
                auto& p = node.add_component<Patroller>();
                for (int k = 0; k < 4; ++k)
                    p.waypoints[k] = c + corners[k] * half_width;
                p.player = &player.transform();
                // Starting timers are spread over the 240 frames of a four second period, so about
                // n / 240 nodes schedule a call in any frame, some 42 of 10,000, instead of all at
                // once.
                p.timer = float(i % 240) / 60.0f;
            }
            for (int f = 0; f < warmup; ++f)
                engine.step();
            double start = bench::now_seconds();
            for (int f = 0; f < frames; ++f)
                engine.step();
            ours = bench::now_seconds() - start;
        }
        // The same work as one plain loop over plain data.
        std::vector<PlainNode> nodes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            glm::vec3 c((i % side) * 12.0f, 0.0f, (i / side) * 12.0f);
            auto& node = nodes[static_cast<size_t>(i)];
            node.position = c;
            for (int k = 0; k < 4; ++k)
                node.waypoints[k] = c + corners[k] * half_width;
            // The same spread as above, so both sides schedule at the same pace.
            node.timer = float(i % 240) / 60.0f;
        }
        struct Timer {
            double due;
        };
        std::vector<Timer> timers;
        double now = 0.0;
        uint64_t fired = 0;
        auto plain_frame = [&](int frame) {
            const float dt = 1.0f / 60.0f;
            now += dt;
            float t = frame * dt;
            glm::vec3 player(60.0f + 50.0f * std::cos(t * 0.3f), 1.7f, 60.0f + 50.0f * std::sin(t * 0.3f));
            for (auto& node : nodes) {
                glm::vec3 to = node.waypoints[node.index] - node.position;
                float d = glm::length(to);
                if (d < 0.5f)
                    node.index = (node.index + 1) % 4;
                else
                    node.position += to * (std::min(speed * dt, d) / d);
                node.reacting = glm::distance(node.position, player) < 40.0f;
                node.timer += dt;
                if (node.timer >= 4.0f) {
                    node.timer -= 4.0f;
                    timers.push_back({now + 1.0});
                }
            }
            // The predicate runs once per timer, so counting inside it is exact. Timers added this
            // frame are due a second later and stay. About a second's worth is held at a time,
            // near n / 4 entries.
            std::erase_if(timers, [&](const Timer& timer) { return timer.due <= now ? (++fired, true) : false; });
        };
        // Frame numbers start at 1 and run on through the timed frames, 31 to 630, matching the
        // count PatrolPlayer keeps.
        for (int f = 0; f < warmup; ++f)
            plain_frame(f + 1);
        double start = bench::now_seconds();
        for (int f = 0; f < frames; ++f)
            plain_frame(warmup + f + 1);
        double loop = bench::now_seconds() - start;
        // Makes the count of fired timers a used result, so the compiler cannot discard the work
        // behind it.
        benchmark::DoNotOptimize(fired);
        bench::line("patrol", n, {{"ns_per_node_frame", ours * 1e9 / frames / n}, {"ratio_to_loop", ours / loop}});
    }
}

} // namespace
