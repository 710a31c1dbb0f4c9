// The render checks must fail what a broken renderer draws (a black frame, one
// colour, no crosshair, a grey night, an animal missing from where the camera puts
// it) and pass what honest drawing shows; frames made here, no window.
#include "engine/render/checks/frame_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace checks = engine::render::checks;

namespace {

// Paints small frames in memory and compares each check's verdict with the one expected for that
// picture. frame_of gives an opaque backdrop, put and fill paint over it, and landscape and cross
// build the scene and the crosshair from them. The picture checks run over tables of cases and
// print the verdict's detail on a mismatch, while probe files are tested apart through JSON in a
// temporary folder. Rows count downwards from the top, and many rectangles below are plain numbers
// chosen for this 320 by 180 size, so a new size means checking them too.
constexpr int W = 320, H = 180;

engine::ImageFile frame_of(glm::ivec3 colour)
{
    engine::ImageFile f;
    f.width = W;
    f.height = H;
    f.rgba.resize(static_cast<size_t>(W) * H * 4);
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        f.rgba[i] = static_cast<uint8_t>(colour.r);
        f.rgba[i + 1] = static_cast<uint8_t>(colour.g);
        f.rgba[i + 2] = static_cast<uint8_t>(colour.b);
        f.rgba[i + 3] = 255;
    }
    return f;
}

// Points outside the frame are dropped, so shapes may run over an edge. The test must come before
// the index, since a negative coordinate would turn into a huge size_t. Channels above 255 would
// wrap in the cast, so callers keep them in range.
void put(engine::ImageFile& f, int x, int y, glm::ivec3 c)
{
    if (x < 0 || y < 0 || x >= f.width || y >= f.height)
        return;
    uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
    p[0] = static_cast<uint8_t>(c.r);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.b);
}

// hi is exclusive: {200, 110} to {240, 140} paints 40 by 30 pixels, columns 200 to 239.
void fill(engine::ImageFile& f, glm::ivec2 lo, glm::ivec2 hi, glm::ivec3 c)
{
    for (int y = lo.y; y < hi.y; ++y)
        for (int x = lo.x; x < hi.x; ++x)
            put(f, x, y, c);
}

// A shaded landscape: a sky graded to the horizon over ground with some texture,
// as a plain renderer draws a scene.
engine::ImageFile landscape()
{
    engine::ImageFile f = frame_of({0, 0, 0});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int n = (x * 7 + y * 13) % 23;
            // The horizon is at row 97, seven below the centre row 90, so the plain landscape has
            // no edge through the centre itself.
            if (y < H / 2 + 7)
                put(f, x, y, {90 + y / 2, 140 + y / 3, 200 + n / 4});
            else
                put(f, x, y, {150 + n, 120 + n, 70 + (x + y) % 9});
        }
    return f;
}

void cross(engine::ImageFile& f, glm::ivec2 centre, glm::ivec3 c)
{
    // Arms run from 5 to 20 pixels out and leave the middle open. The offsets -1 and 0 make them
    // two pixels thick: around {160, 90} the upper arm covers columns 159 and 160, rows 70 to 85.
    for (int k = 5; k <= 20; ++k)
        for (int o = -1; o <= 0; ++o) {
            put(f, centre.x + o, centre.y - k, c);
            put(f, centre.x + o, centre.y + k, c);
            put(f, centre.x - k, centre.y + o, c);
            put(f, centre.x + k, centre.y + o, c);
        }
}

} // namespace

TEST(FrameChecks, ColoursTellAScene)
{
    // A handful of flat blocks: shapes, but nothing lit or smoothed.
    engine::ImageFile blocks = frame_of({40, 60, 90});
    for (int i = 0; i < 6; ++i)
        fill(blocks, {i * 50, 100}, {i * 50 + 40, 160}, {40 * i, 200 - 30 * i, 90});
    // A title card: one backdrop and the smoothed edges of its letters.
    engine::ImageFile title = frame_of({20, 32, 18});
    // Three rows of 200 pixels step away from the backdrop, which gives many shades but on only
    // about 1% of the frame.
    for (int i = 0; i < 600; ++i)
        put(title, 60 + i % 200, 80 + i / 200, {20 + i % 200, 32 + i % 200, 18 + i % 200});
    // A menu: a plain backdrop, buttons and many shades of text.
    engine::ImageFile menu = frame_of({20, 24, 30});
    fill(menu, {100, 100}, {220, 130}, {50, 120, 50});
    // The channels advance at different rates, so all 600 text pixels differ: red repeats after
    // 230 steps, but by then green has moved on by at least 76.
    for (int i = 0; i < 600; ++i)
        put(menu, 20 + i % 280, 20 + i / 280, {20 + i % 230, 24 + (i / 3) % 220, 30 + (i / 7) % 200});
    // Two verdicts for each frame, since the title card and the menu count as drawn but must fail
    // as views of the world.
    struct Case {
        const char* what;
        engine::ImageFile frame;
        bool any_frame, world;
    };
    const Case cases[] = {{"black", frame_of({0, 0, 0}), false, false},
                          {"one colour", frame_of({128, 180, 90}), false, false},
                          {"a handful of flat blocks", blocks, false, false},
                          {"a title card", title, true, false},
                          {"a menu", menu, true, false},
                          {"a landscape", landscape(), true, true}};
    for (const Case& c : cases) {
        const checks::FrameVerdict any = checks::check_colours(c.frame, {});
        EXPECT_EQ(any.ok, c.any_frame) << c.what << ": " << any.detail;
        const checks::FrameVerdict world = checks::check_colours(c.frame, checks::world_colours());
        EXPECT_EQ(world.ok, c.world) << c.what << " as a world view: " << world.detail;
    }
}

TEST(FrameChecks, CrosshairAtTheCentreOnly)
{
    engine::ImageFile with = landscape();
    cross(with, {W / 2, H / 2}, {240, 240, 240});
    engine::ImageFile dark_cross = landscape();
    cross(dark_cross, {W / 2, H / 2}, {10, 10, 10});
    engine::ImageFile off_centre = landscape();
    cross(off_centre, {W / 4, H / 3}, {240, 240, 240});
    // A horizon through the centre is an edge, not a crosshair.
    engine::ImageFile horizon = landscape();
    fill(horizon, {0, H / 2}, {W, H}, {150, 120, 70});
    struct Case {
        const char* what;
        engine::ImageFile frame;
        bool ok;
    };
    const Case cases[] = {{"a light cross", with, true},   {"a dark cross", dark_cross, true}, {"no cross", landscape(), false},
                          {"off the centre", off_centre, false}, {"a horizon", horizon, false}, {"black", frame_of({0, 0, 0}), false}};
    for (const Case& c : cases) {
        const checks::FrameVerdict v = checks::check_crosshair(c.frame, {});
        EXPECT_EQ(v.ok, c.ok) << c.what << ": " << v.detail;
    }
}

TEST(FrameChecks, NightVisionReadsGreen)
{
    engine::ImageFile goggles = frame_of({0, 0, 0});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Brightness runs from 30 to 149 and goes mostly into green: 120 gives {30, 120, 40}.
            const int l = 30 + (x + y) % 120;
            put(goggles, x, y, {l / 4, l, l / 3});
        }
    fill(goggles, {0, 0}, {60, 20}, {255, 255, 255}); // a counter drawn over it
    struct Case {
        const char* what;
        engine::ImageFile frame;
        bool ok;
    };
    // Blue is the strongest channel in the grey night and the day sky, and red on the day ground,
    // so brightness alone must not pass.
    const Case cases[] = {{"through the goggles", goggles, true},
                          {"a grey night", frame_of({40, 42, 48}), false},
                          {"black", frame_of({0, 0, 0}), false},
                          {"a day landscape", landscape(), false}};
    for (const Case& c : cases) {
        const checks::FrameVerdict v = checks::check_green(c.frame, {});
        EXPECT_EQ(v.ok, c.ok) << c.what << ": " << v.detail;
    }
}

TEST(FrameChecks, DesertGroundReadsAsSand)
{
    auto ground_of = [](glm::ivec3 ground) {
        engine::ImageFile f = landscape();
        for (int y = H / 2 + 7; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The same shift of -8 to 8 on all three channels varies the brightness and hardly
                // the hue. The clamp keeps a colour near 0 or 255 from wrapping in put's byte
                // cast.
                const int n = (x * 7 + y * 13) % 17 - 8;
                put(f, x, y, glm::clamp(ground + n, 0, 255));
            }
        // The weapon in the middle, in its own colours.
        fill(f, {W / 2 - 20, H - 50}, {W / 2 + 20, H}, {60, 60, 200});
        return f;
    };
    struct Case {
        const char* what;
        engine::ImageFile frame;
        bool ok;
    };
    // Shaded sand is the first colour at about 60% brightness, so the verdict has to follow the
    // balance of the channels, not their level.
    const Case cases[] = {{"sand", ground_of({194, 166, 115}), true},   {"shaded sand", ground_of({120, 100, 68}), true},
                          {"grass", ground_of({84, 122, 80}), false},   {"snow", ground_of({225, 230, 238}), false},
                          {"concrete", ground_of({110, 110, 112}), false}, {"black", frame_of({0, 0, 0}), false}};
    for (const Case& c : cases) {
        const checks::FrameVerdict v = checks::check_sand(c.frame, {});
        EXPECT_EQ(v.ok, c.ok) << c.what << ": " << v.detail;
    }
}

TEST(FrameChecks, AnimalWhereTheCameraPutsIt)
{
    const glm::ivec3 hide{120, 75, 40};
    engine::ImageFile drawn = landscape();
    // Shaded sides of a brown body, lit top.
    fill(drawn, {200, 110}, {240, 140}, hide);
    // These two go over the body, so they must come after it. Integer maths gives {180, 112, 60}
    // for the lit top and {60, 37, 20} for the dark side.
    fill(drawn, {200, 110}, {240, 116}, hide * 3 / 2);
    fill(drawn, {230, 116}, {240, 140}, hide / 2);

    // The rectangle leaves two pixels around the body, and colours here run from 0 to 1, not 0 to
    // 255.
    checks::ProbeAnimal stag;
    stag.name = "Stag";
    stag.min = {198, 108};
    stag.max = {242, 142};
    stag.visible = true;
    stag.colours = {glm::vec3(hide) / 255.0f};
    checks::Probe probe{W, H, {stag}};

    checks::Probe elsewhere = probe;
    elsewhere.animals[0].min = {20, 20};
    elsewhere.animals[0].max = {64, 54};
    checks::Probe hidden = probe;
    hidden.animals[0].visible = false;
    checks::Probe no_colours = probe;
    no_colours.animals[0].colours.clear();
    // With no colours listed the check must still tell the body from bare sky.
    checks::Probe no_colours_elsewhere = elsewhere;
    no_colours_elsewhere.animals[0].colours.clear();
    // Drawn under the crosshair, which covers it: nothing to judge.
    engine::ImageFile centred = landscape();
    fill(centred, {145, 80}, {175, 100}, hide);
    // No cross is painted here; the rectangle alone lies within the 20 pixels that the arms of one
    // at {160, 90} would reach.
    checks::Probe under_crosshair = probe;
    under_crosshair.animals[0].min = {143, 78};
    under_crosshair.animals[0].max = {177, 102};
    // Pale and dark parts like the sky and the ground prove nothing by themselves.
    checks::Probe shared_colours = probe;
    shared_colours.animals[0].colours = {glm::vec3(100, 150, 200) / 255.0f, glm::vec3(160, 130, 72) / 255.0f};
    checks::Probe some_shared = probe;
    some_shared.animals[0].colours.push_back(glm::vec3(100, 150, 200) / 255.0f);
    checks::Probe wrong_colour = probe;
    wrong_colour.animals[0].colours = {glm::vec3(0.2f, 0.3f, 0.9f)};
    // A far animal beside the near one: the near one is judged.
    checks::Probe two = probe;
    // Copied from the stag, so only the name and the rectangle differ: 10 by 8 pixels against 44
    // by 34. Nothing is painted there and it goes in first, so judging the first entry would fail
    // the case.
    checks::ProbeAnimal far = stag;
    far.name = "Boar";
    far.min = {20, 100};
    far.max = {30, 108};
    two.animals.insert(two.animals.begin(), far);

    struct Case {
        const char* what;
        engine::ImageFile frame;
        checks::Probe probe;
        bool ok;
    };
    const Case cases[] = {{"drawn where projected", drawn, probe, true},
                          {"not drawn", landscape(), probe, false},
                          {"projected elsewhere", drawn, elsewhere, false},
                          {"behind a rock", drawn, hidden, false},
                          {"no colours, drawn", drawn, no_colours, true},
                          {"no colours, nothing there", drawn, no_colours_elsewhere, false},
                          {"drawn in other colours", drawn, wrong_colour, false},
                          {"only colours the surroundings share", landscape(), shared_colours, false},
                          {"drawn, one colour shared with the sky", drawn, some_shared, true},
                          {"the nearest of two", drawn, two, true},
                          {"under the crosshair", centred, under_crosshair, false}};
    for (const Case& c : cases) {
        const checks::FrameVerdict v = checks::check_animal(c.frame, c.probe, {});
        EXPECT_EQ(v.ok, c.ok) << c.what << ": " << v.detail;
    }
}

TEST(FrameChecks, ProbeFiles)
{
    const auto dir = std::filesystem::temp_directory_path() / "frame_checks_test";
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of its statement, so the text is written before the
    // path is handed back. Reopening truncates, so bad.json holds just the current text.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    checks::Probe probe;
    std::string error;
    ASSERT_TRUE(checks::read_probe(write("good.json", R"({"width": 1280, "height": 720, "animals": [
        {"name": "Stag", "rect": [1, 2, 30, 40], "distance": 12.5, "visible": true, "colors": [[0.5, 0.25, 0.1]]}]})"),
                                   probe, error))
        << error;
    ASSERT_EQ(probe.animals.size(), 1u);
    // The four rect numbers are two corners; read as a corner and a size they would give {31, 42}.
    EXPECT_EQ(probe.animals[0].max, glm::ivec2(30, 40));
    EXPECT_EQ(probe.animals[0].colours.size(), 1u);
    // In turn: unfinished JSON, an array in place of the object, an animal with nothing but a
    // name, and a word where a number belongs.
    for (const char* bad : {"{", "[]", R"({"width": 1, "height": 1, "animals": [{"name": "Stag"}]})",
                            R"({"width": "wide", "height": 1, "animals": []})"}) {
        EXPECT_FALSE(checks::read_probe(write("bad.json", bad), probe, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(checks::read_probe((dir / "missing.json").string(), probe, error));
    std::filesystem::remove_all(dir);
}
