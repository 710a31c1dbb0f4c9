// Terrain recipes: heights made from a seed and a few numbers, flat where the scene
// stands things, and bad recipes reported as content errors with flat ground.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/terrain_recipe.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The grid is centred on the world's middle: 97 samples at 2 apart span 96 * 2 = 192, so they run
// from -96 to 96 on both axes, with sample 48 at 0.
constexpr int grid = 97;
constexpr float spacing = 2.0f;
const glm::vec2 origin{-96.0f, -96.0f};

// Looks up the sample nearest to a world position, with rows running along z: (10, 20) gives i =
// 106 / 2 = 53 and j = 116 / 2 = 58, so index 58 * 97 + 53 = 5679. There is no range check and no
// interpolation, so ask only for points within the grid.
float at(const std::vector<float>& h, float x, float z)
{
    const int i = static_cast<int>(std::lround((x - origin.x) / spacing));
    const int j = static_cast<int>(std::lround((z - origin.y) / spacing));
    return h[static_cast<size_t>(j * grid + i)];
}

// The steepest slope between neighbouring samples, degrees.
float steepest(const std::vector<float>& h)
{
    float worst = 0.0f;
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i + 1 < grid; ++i) {
            // Stopping i one short of the row's end keeps the right-hand neighbour inside the same
            // row; without that the last sample would be compared with the first of the next row.
            worst = std::max(worst, std::fabs(h[j * grid + i + 1] - h[j * grid + i]));
            if (j + 1 < grid)
                worst = std::max(worst, std::fabs(h[(j + 1) * grid + i] - h[j * grid + i]));
        }
    // The largest step in height becomes an angle only here: a step of 2 over the spacing of 2 is
    // atan(1), or 45 degrees.
    return std::atan(worst / spacing) * 57.29578f;
}

} // namespace

TEST(TerrainRecipe, EachKindIsRepeatableVariedFlatWhereAskedAndWithinItsRange)
{
    struct Case {
        const char* kind;
        float lowest, highest; // the kind's range, in amplitudes
    };
    for (Case c : {Case{"dunes", 0.0f, 1.0f}, Case{"hills", -1.0f, 1.0f}}) {
        SCOPED_TRACE(c.kind);
        TerrainRecipe r;
        r.kind = c.kind;
        r.seed = 7;
        r.amplitude = 3.5f;
        r.wavelength = 36.0f;
        r.blend = 12.0f;
        // A disc is x, z and radius. (14, 24) below lies 5.66 from the centre, just inside the
        // radius of 6, while (18, 20) lies 8 away, 2 into the blend of 12.
        r.flat_at = {{10.0f, 20.0f, 6.0f}};
        // A rectangle is low x, low z, high x and high z; the checks below take two opposite
        // corners, so the edges count as flat.
        r.flat_rects = {{-60.0f, -40.0f, -50.0f, 40.0f}};

        const std::vector<float> h = r.heights(grid, grid, spacing, origin);
        ASSERT_EQ(h.size(), static_cast<size_t>(grid * grid));
        EXPECT_EQ(h, r.heights(grid, grid, spacing, origin)) << "same recipe, same ground";
        TerrainRecipe other = r;
        other.seed = 8;
        EXPECT_NE(h, other.heights(grid, grid, spacing, origin)) << "the seed picks another ground";

        const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
        // With an amplitude of 3.5, dunes must stay within 0 to 3.5 and hills within -3.5 to 3.5,
        // and either must spread over more than 1.75.
        EXPECT_GE(*lo, c.lowest * r.amplitude - 1e-4f);
        EXPECT_LE(*hi, c.highest * r.amplitude + 1e-4f);
        EXPECT_GT(*hi - *lo, 0.5f * r.amplitude) << "the ground is not nearly flat";
        // Walkable: the navigation mesh takes slopes up to 45 degrees.
        EXPECT_LT(steepest(h), 40.0f);

        for (glm::vec2 p : {glm::vec2(10, 20), glm::vec2(14, 24), glm::vec2(-60, -40), glm::vec2(-54, 0), glm::vec2(-50, 40)})
            EXPECT_EQ(at(h, p.x, p.y), 0.0f) << "flat at " << p.x << ", " << p.y;
        // Just outside a flat place the ground has only begun to rise.
        EXPECT_LT(std::fabs(at(h, 18, 20)), 0.2f * r.amplitude);

        // A terrain placed absurdly far out still has finite ground.
        for (float h_far : r.heights(9, 9, spacing, glm::vec2(3e30f, -3e30f)))
            EXPECT_TRUE(std::isfinite(h_far));

        // The same ground whatever part of it a grid covers: a terrain cut in two
        // halves meets itself.
        const std::vector<float> half = r.heights(grid, 49, spacing, origin + glm::vec2(0.0f, 48.0f * spacing));
        // The half grid starts at z = -96 + 96 = 0, which is row 48 of the full one, and its 49
        // rows run to the last row, 96. The match is exact, so heights have to depend on world
        // position and not on the sample's index.
        EXPECT_TRUE(std::equal(half.begin(), half.end(), h.begin() + 48 * grid));
    }
}

TEST(TerrainRecipe, ProblemsNameTheFieldAndGiveFlatGround)
{
    struct Case {
        const char* what;
        TerrainRecipe recipe;
        const char* says;
    };
    auto recipe = [](std::string kind, float amplitude, float wavelength) {
        TerrainRecipe r;
        r.kind = std::move(kind);
        r.amplitude = amplitude;
        r.wavelength = wavelength;
        return r;
    };
    TerrainRecipe bad_disc = recipe("hills", 2, 10);
    bad_disc.flat_at = {{0, 0, -1}};
    TerrainRecipe bad_rect = recipe("dunes", 2, 10);
    // The first rectangle is good, so the message has to carry the index of the second.
    bad_rect.flat_rects = {{0, 0, 4, 4}, {5, 5, 1, 1}};
    TerrainRecipe bad_blend = recipe("hills", 2, 10);
    bad_blend.blend = -3;
    const Case cases[] = {
        {"unknown kind", recipe("craters", 2, 10), "unknown terrain kind 'craters'"},
        {"negative amplitude", recipe("hills", -1, 10), "amplitude"},
        {"huge amplitude", recipe("hills", 1e6f, 10), "amplitude"},
        {"not a number", recipe("dunes", std::nanf(""), 10), "amplitude"},
        {"zero wavelength", recipe("dunes", 2, 0), "wavelength"},
        {"vanishing wavelength", recipe("hills", 2, 1e-20f), "wavelength"},
        {"infinite wavelength", recipe("hills", 2, INFINITY), "wavelength"},
        {"negative radius", bad_disc, "flat_at[0]"},
        {"inside-out rectangle", bad_rect, "flat_rects[1]"},
        {"negative blend", bad_blend, "blend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(c.recipe.problem().find(c.says), std::string::npos) << c.recipe.problem();
        // heights() is called even though problem() has spoken: a bad recipe must still fill the
        // whole 5 by 5 grid, with zeros, so the caller gets the size it asked for.
        const std::vector<float> h = c.recipe.heights(5, 5, 1.0f, {0, 0});
        EXPECT_EQ(h, std::vector<float>(25, 0.0f));
    }
    EXPECT_EQ(recipe("hills", 0, 10).problem(), "") << "an amplitude of 0 is flat ground, not a mistake";
    EXPECT_EQ(TerrainRecipe{}.problem(), "") << "no recipe";
}

TEST(TerrainRecipe, SceneTerrainIsBuiltFromItsRecipeAndBadOnesAreReportedFlat)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/terrain"});
    for (const char* name : {"Bad Kind", "Bad Wavelength", "Bad Amplitude", "Bad Flat", "Bad Rect", "Bad Field"})
        game.expect_error(name);
    // Kept out of the list above because its message has another form, checked at the end of the
    // test.
    game.expect_error("Both");
    game.load_scene("Recipes");

    // Content errors name the object and the field.
    for (const char* name : {"Bad Kind", "Bad Wavelength", "Bad Amplitude", "Bad Flat", "Bad Rect", "Bad Field"})
        EXPECT_TRUE(game.logged_error(std::string(name) + ": TerrainCollider.generator")) << name;

    auto* dunes = game.find("Dunes")->get_component<TerrainCollider>();
    std::vector<float> wanted = dunes->generator.heights(41, 41, 1.0f, {-20.0f, -20.0f});
    EXPECT_EQ(dunes->samples(), wanted);

    // Rays meet the surface the navigation mesh and the renderer are given.
    RaycastHit hit;
    int rough = 0;
    // Steps of 1.7 and 2.3 put most rays between samples, so the collision surface and height_at()
    // have to agree there too. That makes 24 * 18 = 432 rays, each reaching from y = 50 down to
    // -50.
    for (float x = -19.5f; x < 20.0f; x += 1.7f)
        for (float z = -19.5f; z < 20.0f; z += 2.3f) {
            ASSERT_TRUE(Physics::raycast({x, 50, z}, {0, -1, 0}, 100, hit));
            const std::optional<float> surface = dunes->height_at(x, z);
            ASSERT_TRUE(surface);
            EXPECT_NEAR(hit.point.y, *surface, 1e-3f) << x << ", " << z;
            // Counts points clearly above flat, since agreement alone would also hold on level
            // ground.
            rough += *surface > 0.5f;
        }
    EXPECT_GT(rough, 20);
    for (glm::vec2 flat : {glm::vec2(0, 0), glm::vec2(2, -1), glm::vec2(10, 15), glm::vec2(12, -20)}) {
        ASSERT_TRUE(Physics::raycast({flat.x, 50, flat.y}, {0, -1, 0}, 100, hit));
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    }

    for (const char* name : {"Bad Kind", "Bad Wavelength", "Bad Amplitude", "Bad Flat", "Bad Rect", "Bad Field", "Both"}) {
        SCOPED_TRACE(name);
        // Each terrain is probed from its own x, so the points are offset from there; their z is
        // used as it is.
        const float x0 = game.find(name)->transform().position().x;
        for (glm::vec2 p : {glm::vec2(1, 1), glm::vec2(5, 7), glm::vec2(9, 3)}) {
            ASSERT_TRUE(Physics::raycast({x0 + p.x, 50, p.y}, {0, -1, 0}, 100, hit));
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << "flat ground";
        }
    }
    EXPECT_TRUE(game.logged_error("Both (TerrainCollider): a terrain has either listed heights or a generator"));
}
