#pragma once
// Measurements of a rendered frame (a screenshot decoded to RGBA), for the render
// checks: each says whether the frame shows what honest drawing shows and, either
// way, what it measured, in one line a person can read in a test log.
//
//     ImageFile shot = read_png_file("Desert Hunting.png");
//     FrameVerdict v = check_colours(shot, {});
//     if (!v.ok) fail(v.detail);   // "12 distinct colours (at least 400 wanted) ..."
//
// A black frame, a frame of one colour, a frame without a crosshair and a grey night
// all fail; the thresholds are the defaults of the option structs.

#include "engine/media/image_file.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine::render::checks {

struct FrameVerdict {
    bool ok = false;
    // What was measured, and on failure what was wanted.
    std::string detail;
};

// ---- Colours ----
// Defaults fit any frame, a menu on a plain backdrop included; a view of the world
// (sky, ground and what stands on it) asks for more: `world_colours()`.
struct ColourOptions {
    // Distinct 24-bit colours the frame must hold (a title's smoothed edges alone
    // give a few hundred).
    int min_distinct = 150;
    // The share of the frame the most common colour may cover, 0..1.
    double max_top_share = 0.995;
    // Colour groups (16 levels a channel) that must each cover at least
    // `large_share` of the frame.
    int min_large_groups = 0;
    double large_share = 0.01;
};
ColourOptions world_colours();
FrameVerdict check_colours(const ImageFile& frame, const ColourOptions& options);

// ---- Crosshair ----
// A cross at the centre of the frame: along each of its four arms (up, down, left,
// right, `arm_from` to `arm_to` pixels out) a pixel that stands out from the pixels
// beside the arm on both sides, by at least `min_contrast` (RGB distance, 0..441).
// A scene drawn under no crosshair has no such four-armed mark at the centre.
struct CrosshairOptions {
    int arm_from = 5;
    int arm_to = 22;
    // How far from the arm's line the pixels beside it are taken.
    int beside = 6;
    double min_contrast = 60.0;
};
FrameVerdict check_crosshair(const ImageFile& frame, const CrosshairOptions& options);

// ---- Night vision ----
// The frame reads green: the mean green clearly above the mean red and blue, most
// pixels green-led, and not black.
struct GreenOptions {
    double min_ratio = 1.3;        // mean G / max(mean R, mean B)
    double min_green_share = 0.5;  // pixels whose G leads R and B by `lead`
    int lead = 8;
    double min_mean_green = 25.0;
};
FrameVerdict check_green(const ImageFile& frame, const GreenOptions& options);

// ---- Desert ground ----
// The ground in the lower part of the frame (rows `from`..`to` of the height, the
// middle third of the width left out for the weapon) reads as sand: warm, red well
// above blue and not below green, and neither dark nor white.
struct SandOptions {
    double from = 0.55, to = 0.85;
    double min_red_over_blue = 1.25;
    double min_red_over_green = 0.95;
    double min_mean = 60.0, max_mean = 235.0;
};
FrameVerdict check_sand(const ImageFile& frame, const SandOptions& options);

// ---- An animal where the camera projects it ----
struct ProbeAnimal {
    std::string name;
    // Screen rectangle in pixels, y from the top: [min.x, max.x) x [min.y, max.y),
    // clipped to the frame.
    glm::ivec2 min{0};
    glm::ivec2 max{0};
    float distance = 0.0f;
    // Nothing solid between the camera and the animal's middle.
    bool visible = false;
    // Base colours of the animal's materials, 0..1; may be empty.
    std::vector<glm::vec3> colours;
};

struct Probe {
    int width = 0;
    int height = 0;
    std::vector<ProbeAnimal> animals;
};

// Reads the JSON `hunt play --probe` writes; false with `error` set when it cannot.
bool read_probe(const std::string& path, Probe& probe, std::string& error);

struct AnimalOptions {
    // Rectangles with fewer pixels than this clear of the centre mask are too far
    // away to judge.
    int min_area = 300;
    // Half the side of the square at the frame's centre left out (crosshair, hit mark).
    int centre_mask = 32;
    // With material colours: the share of the rectangle's pixels of those colours
    // (lit or shaded), and how much more often than in the band around it.
    double min_match_share = 0.10;
    double min_match_lead = 5.0;
    // A material colour that more than this share of the band matches (a pale or
    // dark part the sky or ground share) is left out of the count.
    double max_shared_share = 0.05;
    // Without: the share of the rectangle's pixels whose colour the band around the
    // rectangle (sky, ground) does not hold.
    double min_foreign_share = 0.15;
};
// Judges the visible animal of the probe with the most pixels clear of the centre.
FrameVerdict check_animal(const ImageFile& frame, const Probe& probe, const AnimalOptions& options);

} // namespace engine::render::checks
