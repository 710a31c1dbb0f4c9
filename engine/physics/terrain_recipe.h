#pragma once
// A terrain recipe: heights for a `TerrainCollider` computed from a handful of
// numbers instead of listed one by one, so that a map's ground is a few lines of
// content that a designer can read and change.
//
//     "generator": {"kind": "dunes", "seed": 7, "amplitude": 3.5, "wavelength": 40,
//                   "direction": 30, "blend": 12,
//                   "flat_at": [[0, 0, 8], [12, 34, 4]],
//                   "flat_rects": [[-12, -20, 12, 130]]}
//
// Kinds:
//   "dunes"  sand dunes: long crests across `direction`, a gentle windward slope and
//            a steeper lee face, crest heights and lines varied by noise. Heights run
//            from 0 (the troughs) to `amplitude`.
//   "hills"  rolling ground: smooth noise in several octaves, features about
//            `wavelength` across. Heights run between about -`amplitude` and
//            +`amplitude`.
//   ""       no recipe (the collider's own `heights`, or flat ground).
//
// Flat places are where the scene stands things on the ground (the player's start,
// spawn points, routes, buildings): inside them the height is exactly 0, and the
// ground rises to its full height over `blend` metres outside them. Positions are
// in the collider's object space (the space of its `center`), metres: for a terrain
// object at the world origin they are world x and z.
//
// The same recipe, grid and offset always give the same heights: the noise is hashed
// from the seed and integer lattice points, never drawn from a random source.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TerrainRecipe {
    // "dunes", "hills", or empty for no recipe.
    std::string kind;
    // Picks one of the endless variations of the kind; any integer.
    int32_t seed = 0;
    // Largest height of the features, metres, 0 to `max_amplitude`.
    float amplitude = 2.0f;
    // Typical distance between crests (dunes) or across a hill, metres, at least
    // `min_wavelength`.
    float wavelength = 40.0f;
    // Dunes: the direction the wind blows, degrees from +Z towards +X; crests run
    // across it.
    float direction = 0.0f;
    // Metres over which the ground rises from a flat place to its full height; 0
    // means a step at the edge.
    float blend = 10.0f;
    // Flat discs: (x, z, radius), metres, object space. Radius at least 0.
    std::vector<glm::vec3> flat_at;
    // Flat rectangles: (min x, min z, max x, max z), metres, object space.
    std::vector<glm::vec4> flat_rects;

    bool empty() const { return kind.empty(); }
    // Why the recipe cannot be used, in one sentence; empty when it can.
    std::string problem() const;

    // Heights for a `columns` x `rows` grid, row by row (X fastest), sample (i, j) at
    // object-space (origin.x + i * spacing, origin.y + j * spacing). Flat (all 0)
    // when the recipe has a problem or is empty; the caller reports `problem()`.
    std::vector<float> heights(int columns, int rows, float spacing, glm::vec2 origin) const;

    bool operator==(const TerrainRecipe&) const = default;

    static constexpr float max_amplitude = 1000.0f;
    static constexpr float min_wavelength = 0.1f;
};

} // namespace engine
