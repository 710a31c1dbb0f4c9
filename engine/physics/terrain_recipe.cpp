#include "engine/physics/terrain_recipe.h"

#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(TerrainRecipe, "TerrainRecipe")
{
    r.field("kind", &TerrainRecipe::kind);
    r.field("seed", &TerrainRecipe::seed);
    r.field("amplitude", &TerrainRecipe::amplitude);
    r.field("wavelength", &TerrainRecipe::wavelength);
    r.field("direction", &TerrainRecipe::direction);
    r.field("blend", &TerrainRecipe::blend);
    r.field("flat_at", &TerrainRecipe::flat_at);
    r.field("flat_rects", &TerrainRecipe::flat_rects);
}

namespace {

// ---------------------------------------------------------------------------
// Noise: gradient noise on an integer lattice, hashed from the seed.

uint32_t mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

uint32_t lattice_hash(int32_t x, int32_t z, uint32_t seed)
{
    return mix(static_cast<uint32_t>(x) * 0x9e3779b1u ^ mix(static_cast<uint32_t>(z) * 0x85ebca77u ^ mix(seed)));
}

// One of eight unit-ish gradients, dotted with the offset from the lattice point.
float gradient_dot(uint32_t hash, float dx, float dz)
{
    switch (hash & 7u) {
    case 0: return dx + dz;
    case 1: return dx - dz;
    case 2: return -dx + dz;
    case 3: return -dx - dz;
    case 4: return 1.41421356f * dx;
    case 5: return -1.41421356f * dx;
    case 6: return 1.41421356f * dz;
    default: return -1.41421356f * dz;
    }
}

float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Gradient noise at `p` (lattice units), about -1..1, 0 at every lattice point.
float gradient_noise(glm::vec2 p, uint32_t seed)
{
    // Lattice coordinates stay where an int holds them (content may place a terrain
    // absurdly far out); the ground there is just as well some other stretch.
    p = glm::clamp(p, glm::vec2(-1e8f), glm::vec2(1e8f));
    const float fx = std::floor(p.x), fz = std::floor(p.y);
    const auto x0 = static_cast<int32_t>(fx), z0 = static_cast<int32_t>(fz);
    const float dx = p.x - fx, dz = p.y - fz;
    const float n00 = gradient_dot(lattice_hash(x0, z0, seed), dx, dz);
    const float n10 = gradient_dot(lattice_hash(x0 + 1, z0, seed), dx - 1.0f, dz);
    const float n01 = gradient_dot(lattice_hash(x0, z0 + 1, seed), dx, dz - 1.0f);
    const float n11 = gradient_dot(lattice_hash(x0 + 1, z0 + 1, seed), dx - 1.0f, dz - 1.0f);
    const float u = fade(dx), v = fade(dz);
    const float a = n00 + (n10 - n00) * u;
    const float b = n01 + (n11 - n01) * u;
    return (a + (b - a) * v) * 0.7071f;
}

// Octaves of gradient noise, each twice as fine and half as strong; about -1..1.
float fractal_noise(glm::vec2 p, uint32_t seed, int octaves)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * gradient_noise(p, seed + static_cast<uint32_t>(i) * 0x632be5abu);
        total += weight;
        weight *= 0.5f;
        // A rotation between octaves keeps the lattice from showing as a grid.
        p = glm::vec2(p.x * 1.6f - p.y * 1.2f, p.x * 1.2f + p.y * 1.6f);
    }
    return std::clamp(sum / total * 1.6f, -1.0f, 1.0f);
}

float smooth01(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// ---------------------------------------------------------------------------
// Kinds. Each maps an object-space position (metres) to a height (metres).

// Share of a dune's length taken by the windward slope; the rest is the lee face.
constexpr float windward_share = 0.72f;

float dune_height(const TerrainRecipe& r, glm::vec2 p, glm::vec2 wind, uint32_t seed)
{
    const float lambda = r.wavelength;
    // Crest lines wander: the phase is bent by broad noise.
    const float bend = 0.6f * fractal_noise(p / (lambda * 2.5f), seed + 1u, 3);
    const float u = glm::dot(p, wind) / lambda + bend;
    const float f = u - std::floor(u);
    const float profile = f < windward_share ? smooth01(f / windward_share) : smooth01((1.0f - f) / (1.0f - windward_share));
    // Crests rise and fall along their length.
    const float crest = 0.55f + 0.45f * (0.5f + 0.5f * fractal_noise(p / (lambda * 1.7f), seed + 2u, 2));
    return r.amplitude * profile * crest;
}

float hill_height(const TerrainRecipe& r, glm::vec2 p, uint32_t seed)
{
    return r.amplitude * fractal_noise(p / r.wavelength, seed, 4);
}

// Metres from `p` to the nearest flat place (0 inside one); a large number when
// there is none.
float distance_to_flat(const TerrainRecipe& r, glm::vec2 p)
{
    float best = 1e30f;
    for (const glm::vec3& disc : r.flat_at)
        best = std::min(best, std::max(0.0f, glm::length(p - glm::vec2(disc.x, disc.y)) - disc.z));
    for (const glm::vec4& rect : r.flat_rects) {
        const float dx = std::max({rect.x - p.x, 0.0f, p.x - rect.z});
        const float dz = std::max({rect.y - p.y, 0.0f, p.y - rect.w});
        best = std::min(best, std::sqrt(dx * dx + dz * dz));
    }
    return best;
}

bool finite_all(const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

} // namespace

std::string TerrainRecipe::problem() const
{
    if (kind.empty())
        return {};
    if (kind != "dunes" && kind != "hills")
        return "unknown terrain kind '" + kind + "' (known: \"dunes\", \"hills\")";
    if (!std::isfinite(amplitude) || amplitude < 0.0f || amplitude > max_amplitude)
        return "amplitude must be between 0 and " + std::to_string(static_cast<int>(max_amplitude)) + " metres";
    if (!std::isfinite(wavelength) || wavelength < min_wavelength)
        return "wavelength must be at least 0.1 metres";
    if (!std::isfinite(direction))
        return "direction must be a number of degrees";
    if (!std::isfinite(blend) || blend < 0.0f)
        return "blend must be 0 or more metres";
    for (size_t i = 0; i < flat_at.size(); ++i)
        if (!finite_all(&flat_at[i].x, 3) || flat_at[i].z < 0.0f)
            return "flat_at[" + std::to_string(i) + "] must be [x, z, radius] with a radius of 0 or more";
    for (size_t i = 0; i < flat_rects.size(); ++i)
        if (!finite_all(&flat_rects[i].x, 4) || flat_rects[i].z < flat_rects[i].x || flat_rects[i].w < flat_rects[i].y)
            return "flat_rects[" + std::to_string(i) + "] must be [min x, min z, max x, max z] with min <= max";
    return {};
}

std::vector<float> TerrainRecipe::heights(int columns, int rows, float spacing, glm::vec2 origin) const
{
    const size_t count = static_cast<size_t>(std::max(columns, 0)) * static_cast<size_t>(std::max(rows, 0));
    std::vector<float> out(count, 0.0f);
    if (empty() || !problem().empty() || !std::isfinite(spacing) || !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return out;
    const auto seed = static_cast<uint32_t>(this->seed);
    const float radians = direction * 0.017453292f;
    const glm::vec2 wind(std::sin(radians), std::cos(radians));
    const bool has_flats = !flat_at.empty() || !flat_rects.empty();
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const glm::vec2 p = origin + glm::vec2(static_cast<float>(i), static_cast<float>(j)) * spacing;
            float mask = 1.0f;
            if (has_flats) {
                const float d = distance_to_flat(*this, p);
                mask = blend > 0.0f ? smooth01(d / blend) : (d > 0.0f ? 1.0f : 0.0f);
            }
            if (mask <= 0.0f)
                continue;
            const float h = kind == "dunes" ? dune_height(*this, p, wind, seed) : hill_height(*this, p, seed);
            if (std::isfinite(h))
                out[static_cast<size_t>(j) * static_cast<size_t>(columns) + static_cast<size_t>(i)] = h * mask;
        }
    return out;
}

} // namespace engine
