/*
 * Produces the random numbers of a run from four 64-bit words of state. Seeding fills the words,
 * each draw advances them, and the ranges are cut from the draws, so the same seed and the same
 * order of calls give the same numbers. The Random functions draw from the current engine's source
 * and so share its sequence.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace engine {

namespace {
uint64_t splitmix(uint64_t& x)
{
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void RandomSource::seed_with(uint64_t seed)
{
    // splitmix advances seed itself, so the four words differ and even seed 0 cannot give the
    // all-zero state, which would yield only zeros.
    for (auto& s : m_state)
        s = splitmix(seed);
}

uint64_t RandomSource::next_u64()
{
    uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

int RandomSource::range(int min, int max)
{
    if (max <= min)
        return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // The largest multiple of span that fits; draws at or above it are thrown away so that each
    // remainder is equally likely. For range(20, 40) span is 20, and a draw with remainder 7 gives
    // 27.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do
        r = next_u64();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float RandomSource::value() { return static_cast<float>(next_u64() >> 40) / static_cast<float>(1ull << 24); }

float RandomSource::range(float min, float max)
{
    // 24 bits spread over [0, 1] inclusive, so both ends can come up.
    float t = static_cast<float>(next_u64() >> 40) / static_cast<float>((1ull << 24) - 1);
    return min + (max - min) * t;
}

int Random::range(int min, int max) { return Engine::current().random().range(min, max); }
float Random::range(float min, float max) { return Engine::current().random().range(min, max); }
float Random::value() { return Engine::current().random().value(); }
void Random::seed(uint64_t seed) { Engine::current().random().seed_with(seed); }

} // namespace engine
