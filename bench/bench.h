#pragma once
// The benchmark driver. Each benchmark registers with HUNT_BENCH(name) and prints
// its figures with `bench::line`, one line each:
//
//     bench: dispatch n=10000 ns_per_component=3.1 ratio_to_loop=1.3
//
// so scripts can read them. Where a target is a ratio, both sides run in the same
// process, one after the other, and the ratio is printed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Figures = std::vector<std::pair<std::string, double>>;

void line(const std::string& name, long long n, const Figures& figures);

// Seconds taken by `f`, best of `repeats` runs (the least disturbed by the machine).
double best_seconds(int repeats, const std::function<void()>& f);

inline double now_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool add(const char* name, void (*run)());

} // namespace bench

#define HUNT_BENCH_CONCAT2(a, b) a##b
#define HUNT_BENCH_CONCAT(a, b) HUNT_BENCH_CONCAT2(a, b)
#define HUNT_BENCH(NAME)                                                                          \
    static void HUNT_BENCH_CONCAT(bench_run_, __LINE__)();                                        \
    [[maybe_unused]] static const bool HUNT_BENCH_CONCAT(bench_added_, __LINE__) =                \
        ::bench::add(NAME, &HUNT_BENCH_CONCAT(bench_run_, __LINE__));                             \
    static void HUNT_BENCH_CONCAT(bench_run_, __LINE__)()
