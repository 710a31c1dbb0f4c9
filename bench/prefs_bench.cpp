// Preference store: a cached read, a committed write, and opening a store of
// 10,000 keys.
#include "bench/bench.h"

#include "engine/prefs/pref_store.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

std::filesystem::path bench_dir()
{
    // The process id keeps concurrent runs apart, and the removal clears anything left by an
    // earlier process with the same id.
    auto dir = std::filesystem::temp_directory_path() / ("hunt-prefs-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

HUNT_BENCH("prefs")
{
    const auto dir = bench_dir();
    const auto file = dir / "prefs.db";
    {
        // The block destroys this store before the next one opens the same file.
        engine::PrefStore store(file);
        for (int i = 0; i < 10000; ++i)
            store.set_int("key" + std::to_string(i), i);
    }

    {
        engine::PrefStore store(file);
        const char* keys[] = {"key1", "key17", "key256", "key4095", "key9999", "key512", "key3", "key77"};
        const long long n = 10'000'000;
        long long sum = 0;
        double seconds = bench::best_seconds(3, [&] {
            // The mask cycles through the eight keys without a division, so i = 9 reads index 1,
            // "key17"; it relies on the array holding exactly eight entries.
            for (long long i = 0; i < n; ++i)
                sum += store.get_int(keys[i & 7]);
        });
        benchmark::DoNotOptimize(sum);
        bench::line("prefs_cached_read_int", n, {{"ns_per_read", seconds / n * 1e9}});

        const int writes = 5000;
        std::vector<double> us;
        us.reserve(writes);
        for (int i = 0; i < writes; ++i) {
            double start = bench::now_seconds();
            // The first 100 writes add keys and the other 4,900 overwrite them, each with a value
            // 100 higher than the last, so no write repeats what is stored.
            store.set_int("written" + std::to_string(i % 100), i);
            us.push_back((bench::now_seconds() - start) * 1e6);
        }
        std::sort(us.begin(), us.end());
        // With 5,000 sorted samples these are indices 2500 and 4950.
        bench::line("prefs_committed_write", writes,
                    {{"median_us", us[us.size() / 2]}, {"p99_us", us[us.size() * 99 / 100]}});
    }

    // The store is destroyed inside the lambda, so the time covers closing as well as opening.
    double open_seconds = bench::best_seconds(5, [&] {
        engine::PrefStore store(file);
        benchmark::DoNotOptimize(store.size());
    });
    bench::line("prefs_open_10k_keys", 10000, {{"ms_per_open", open_seconds * 1e3}});
    std::filesystem::remove_all(dir);
}
