#pragma once
// The engine's random source: seedable, so headless runs and tests are exact.
// xoshiro256** with integer ranges by rejection (no modulo bias).

#include <cstdint>

namespace engine {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0) { seed_with(seed); }
    void seed_with(uint64_t seed);

    uint64_t next_u64();
    // A whole number in [min, max); `min` when the range is empty.
    int range(int min, int max);
    // A number in [min, max].
    float range(float min, float max);
    // A number in [0, 1).
    float value();

private:
    uint64_t m_state[4];
};

// The current engine's random source, for game code (`Random::range(20, 40)`).
struct Random {
    static int range(int min, int max);
    static float range(float min, float max);
    static float value();
    static void seed(uint64_t seed);
};

} // namespace engine
