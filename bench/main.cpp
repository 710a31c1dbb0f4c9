// Runs every benchmark, or those whose names are given on the command line.
#include "bench/bench.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace bench {

namespace {
struct Entry {
    const char* name;
    void (*run)();
};
std::vector<Entry>& entries()
{
    static std::vector<Entry> e;
    return e;
}
} // namespace

bool add(const char* name, void (*run)())
{
    entries().push_back({name, run});
    return true;
}

void line(const std::string& name, long long n, const Figures& figures)
{
    std::string out = "bench: " + name + " n=" + std::to_string(n);
    for (auto& [key, value] : figures) {
        // Three significant digits, but whole numbers from 1,000 up, so scripts and
        // people read "2040", not "2.04e+03".
        char buffer[96];
        if (std::abs(value) >= 1000.0 && std::abs(value) < 1e15)
            std::snprintf(buffer, sizeof buffer, " %s=%.0f", key.c_str(), value);
        else
            std::snprintf(buffer, sizeof buffer, " %s=%.3g", key.c_str(), value);
        out += buffer;
    }
    std::printf("%s\n", out.c_str());
    std::fflush(stdout);
}

double best_seconds(int repeats, const std::function<void()>& f)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repeats; ++i) {
        double start = now_seconds();
        f();
        best = std::min(best, now_seconds() - start);
    }
    return best;
}

} // namespace bench

int main(int argc, char** argv)
{
    // Benchmarks measure the engine, not the console: keep log lines out.
    engine::Log::clear_sinks();
    auto& all = bench::entries();
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return std::string_view(a.name) < b.name; });
    for (auto& e : all) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::string_view(argv[i]) == e.name;
        if (wanted)
            e.run();
    }
    return 0;
}
