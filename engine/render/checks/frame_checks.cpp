/*
 * Judges rendered frames by measuring their pixels, and returns each verdict with a sentence
 * giving the numbers behind it. Each check first turns away a frame that usable() refuses, then
 * samples through pixel(), compares its measures with the thresholds in its options and fills in
 * ok and detail. The colour, crosshair, green and sand checks need only the frame. The animal
 * check also takes a probe, which read_probe() loads from JSON and which says where the animals
 * lie in the window. No state is kept between calls.
 */
#include "engine/render/checks/frame_checks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <unordered_map>

namespace engine::render::checks {

namespace {

using Rgb = std::array<int, 3>;

// Coordinates outside the frame give the nearest edge pixel, so callers may sample past the
// border. The frame must have passed usable() first: with a width of 0 the clamp would have its
// limits reversed. Pixels take 4 bytes each, row after row, and the fourth byte is ignored.
Rgb pixel(const ImageFile& f, int x, int y)
{
    x = std::clamp(x, 0, f.width - 1);
    y = std::clamp(y, 0, f.height - 1);
    const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Straight-line distance in RGB: 0 for equal colours, about 442 between black and white.
double distance(const Rgb& a, const Rgb& b)
{
    const double r = a[0] - b[0], g = a[1] - b[1], bl = a[2] - b[2];
    return std::sqrt(r * r + g * g + bl * bl);
}

// The values go to a C variadic function, so strings must be passed as c_str(). Text beyond 511
// characters is cut off.
std::string format(const char* pattern, auto... values)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

// On failure v is already filled in, so the caller returns it as it stands. The size test is what
// lets pixel() index the buffer without a test of its own.
bool usable(const ImageFile& f, FrameVerdict& v)
{
    if (!f.ok() || f.width <= 0 || f.height <= 0 || f.rgba.size() < static_cast<size_t>(f.width) * f.height * 4) {
        v = {false, "no frame to measure" + (f.error.empty() ? std::string() : ": " + f.error)};
        return false;
    }
    return true;
}

// Lit or shaded, a surface keeps its colour's proportions and changes its brightness;
// fog and coloured light move both a little.
bool matches(const Rgb& p, glm::vec3 c)
{
    // For the colour (0.8, 0.4, 0.2) sum_c is 357. The pixel (100, 50, 25) sums to 175, a
    // brightness of 0.49 with the same proportions, so it matches. The grey (60, 60, 60) is about
    // as bright, but red is 0.33 of its sum against 0.57, so it does not.
    const double sum_p = p[0] + p[1] + p[2];
    const double sum_c = (c.r + c.g + c.b) * 255.0;
    if (sum_c < 30.0) // a black material: dark pixels
        return sum_p < 90.0;
    // In so dark a pixel, rounding to whole levels swamps the proportions: one level out of 20 is
    // already the 0.05 allowed below.
    if (sum_p < 24.0)
        return false;
    const double brightness = sum_p / sum_c;
    if (brightness < 0.15 || brightness > 1.8)
        return false;
    double chroma = 0.0;
    for (int i = 0; i < 3; ++i)
        chroma = std::max(chroma, std::abs(p[i] / sum_p - c[i] * 255.0 / sum_c));
    return chroma < 0.05;
}

// Reduces each channel to 16 levels and packs them into 12 bits: (200, 100, 30) has levels 12, 6
// and 1, which is bin 3169. The offsets pick a neighbouring bin; at either end of the range they
// are clamped and give the same bin again.
int bin_of(const Rgb& p, int dr = 0, int dg = 0, int db = 0)
{
    const int r = std::clamp(p[0] / 16 + dr, 0, 15), g = std::clamp(p[1] / 16 + dg, 0, 15), b = std::clamp(p[2] / 16 + db, 0, 15);
    return (r << 8) | (g << 4) | b;
}

} // namespace

// Fields not set here keep the defaults of ColourOptions. In a frame of 1280 by 720, the 0.75 lets
// one exact colour cover up to 691,200 pixels.
ColourOptions world_colours()
{
    ColourOptions o;
    o.min_distinct = 400;
    o.max_top_share = 0.75;
    o.min_large_groups = 4;
    return o;
}

// All three measures must hold. A flat frame fails on the share of its commonest colour, while a
// smooth gradient may have many exact colours and yet fall into few coarse groups, which the third
// measure catches.
FrameVerdict check_colours(const ImageFile& frame, const ColourOptions& options)
{
    FrameVerdict v;
    if (!usable(frame, v))
        return v;
    // One counter for each 24-bit colour, 64 MiB for the length of the call, so exact colours need
    // no hashing. The groups have one counter for each value bin_of() can return.
    std::vector<uint32_t> counts(1u << 24, 0);
    std::vector<uint32_t> groups(1u << 12, 0);
    int distinct = 0;
    uint32_t top = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Rgb p = pixel(frame, x, y);
            ++groups[static_cast<size_t>(bin_of(p))];
            uint32_t& n = counts[(static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | static_cast<uint32_t>(p[2])];
            // A counter still at 0 marks a colour not seen before. As n is a reference, the line
            // after this sees the raised count.
            if (n++ == 0)
                ++distinct;
            top = std::max(top, n);
        }
    const double pixels = static_cast<double>(frame.width) * frame.height;
    const double share = static_cast<double>(top) / pixels;
    const int large = static_cast<int>(
        std::count_if(groups.begin(), groups.end(), [&](uint32_t n) { return static_cast<double>(n) >= options.large_share * pixels; }));
    v.ok = distinct >= options.min_distinct && share <= options.max_top_share && large >= options.min_large_groups;
    v.detail = format("%d distinct colours (at least %d wanted), the most common covers %.1f%% (at most %.1f%%), %d colour groups "
                      "cover %.0f%% or more each (at least %d wanted)",
                      distinct, options.min_distinct, share * 100.0, options.max_top_share * 100.0, large, options.large_share * 100.0,
                      options.min_large_groups);
    return v;
}

FrameVerdict check_crosshair(const ImageFile& frame, const CrosshairOptions& options)
{
    FrameVerdict v;
    if (!usable(frame, v))
        return v;
    const int cx = frame.width / 2, cy = frame.height / 2;
    // Per arm: the direction along it and the one across it.
    struct Arm {
        const char* name;
        int ax, ay, bx, by;
    };
    const Arm arms[] = {{"up", 0, -1, 1, 0}, {"down", 0, 1, 1, 0}, {"left", -1, 0, 0, 1}, {"right", 1, 0, 0, 1}};
    v.ok = true;
    std::string scores;
    for (const Arm& arm : arms) {
        double best = 0.0;
        // Looks along the arm and one pixel to either side of its axis, so a line drawn slightly
        // off centre is still found. The best position stands for the whole arm.
        for (int k = options.arm_from; k <= options.arm_to; ++k)
            for (int o = -1; o <= 1; ++o) {
                const int x = cx + arm.ax * k + arm.bx * o, y = cy + arm.ay * k + arm.by * o;
                const Rgb on = pixel(frame, x, y);
                // The side samples are measured from the axis, not from the offset o, so
                // options.beside must be more than 1: at 1, an offset sample would be compared
                // with itself.
                const Rgb side1 = pixel(frame, cx + arm.ax * k - arm.bx * options.beside, cy + arm.ay * k - arm.by * options.beside);
                const Rgb side2 = pixel(frame, cx + arm.ax * k + arm.bx * options.beside, cy + arm.ay * k + arm.by * options.beside);
                // The smaller distance counts, so a mere edge in the scene scores nothing: a white
                // pixel with white on one side and black on the other gives 0. A crosshair line
                // has to differ from both sides.
                best = std::max(best, std::min(distance(on, side1), distance(on, side2)));
            }
        // There is no early exit when an arm fails, because the detail lists the scores of all
        // four.
        v.ok = v.ok && best >= options.min_contrast;
        scores += format("%s%s %.0f", scores.empty() ? "" : ", ", arm.name, best);
    }
    v.detail = format("crosshair arms at the centre (%d, %d) stand out by %s (at least %.0f each wanted)", cx, cy, scores.c_str(),
                      options.min_contrast);
    return v;
}

// The ratio compares whole-frame means, and the share counts pixels where green leads both other
// channels by options.lead. The minimum mean green is tested as well, so a nearly black frame
// cannot pass on proportions alone.
FrameVerdict check_green(const ImageFile& frame, const GreenOptions& options)
{
    FrameVerdict v;
    if (!usable(frame, v))
        return v;
    double sum[3] = {0, 0, 0};
    size_t led = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Rgb p = pixel(frame, x, y);
            for (int i = 0; i < 3; ++i)
                sum[i] += p[i];
            led += (p[1] >= p[0] + options.lead && p[1] >= p[2] + options.lead) ? 1 : 0;
        }
    const double n = static_cast<double>(frame.width) * frame.height;
    const double r = sum[0] / n, g = sum[1] / n, b = sum[2] / n;
    // Means of 60, 90 and 45 give 1.5. The 1.0 keeps the division defined when the frame has no
    // red or blue.
    const double ratio = g / std::max({r, b, 1.0});
    const double share = static_cast<double>(led) / n;
    v.ok = ratio >= options.min_ratio && share >= options.min_green_share && g >= options.min_mean_green;
    v.detail = format("mean colour %.0f %.0f %.0f, green %.2fx the others (at least %.2f), %.0f%% of pixels green-led (at least %.0f%%)",
                      r, g, b, ratio, options.min_ratio, share * 100.0, options.min_green_share * 100.0);
    return v;
}

// Averages the rows between two fractions of the frame's height, then wants red ahead of both blue
// and green, and a brightness within limits.
FrameVerdict check_sand(const ImageFile& frame, const SandOptions& options)
{
    FrameVerdict v;
    if (!usable(frame, v))
        return v;
    double sum[3] = {0, 0, 0};
    double n = 0;
    const int y0 = static_cast<int>(frame.height * options.from), y1 = static_cast<int>(frame.height * options.to);
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // Leaves out the middle third, x from 426 to 852 in a frame 1280 wide, so what stands
            // there does not shift the mean.
            if (x >= frame.width / 3 && x < frame.width * 2 / 3)
                continue;
            const Rgb p = pixel(frame, x, y);
            for (int i = 0; i < 3; ++i)
                sum[i] += p[i];
            n += 1;
        }
    // With no rows in the band the sums are 0, and this makes the means 0 instead of dividing by
    // zero.
    n = std::max(n, 1.0);
    const double r = sum[0] / n, g = sum[1] / n, b = sum[2] / n, mean = (r + g + b) / 3.0;
    v.ok = r >= options.min_red_over_blue * std::max(b, 1.0) && r >= options.min_red_over_green * g && mean >= options.min_mean &&
           mean <= options.max_mean;
    v.detail = format("the ground's mean colour %.0f %.0f %.0f: red %.2fx blue (at least %.2f), %.2fx green (at least %.2f), "
                      "brightness %.0f (%.0f..%.0f)",
                      r, g, b, r / std::max(b, 1.0), options.min_red_over_blue, r / std::max(g, 1.0), options.min_red_over_green, mean,
                      options.min_mean, options.max_mean);
    return v;
}

// Use the probe only after true: a failure part of the way through leaves the animals read so far
// in it.
bool read_probe(const std::string& path, Probe& probe, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // The last argument turns exceptions off, so a syntax error gives a discarded value, tested
    // below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    try {
        // at() and get() throw on a missing key or a wrong type, so what is read through them is
        // required, while value() supplies a default for an absent key. An animal without
        // "visible" counts as hidden, and check_animal() passes over it.
        probe.width = doc.at("width").get<int>();
        probe.height = doc.at("height").get<int>();
        probe.animals.clear();
        for (const auto& a : doc.at("animals")) {
            ProbeAnimal animal;
            animal.name = a.at("name").get<std::string>();
            const auto& rect = a.at("rect");
            // The rectangle is listed as left, top, right, bottom; check_animal() treats right and
            // bottom as just outside it.
            animal.min = {rect.at(0).get<int>(), rect.at(1).get<int>()};
            animal.max = {rect.at(2).get<int>(), rect.at(3).get<int>()};
            animal.distance = a.value("distance", 0.0f);
            animal.visible = a.value("visible", false);
            for (const auto& c : a.value("colors", nlohmann::json::array()))
                animal.colours.emplace_back(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>());
            probe.animals.push_back(std::move(animal));
        }
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

// Picks the visible animal with the most pixels clear of the crosshair and compares its rectangle
// with a band around it. If the probe names its colours, they must be common inside and scarce in
// the band; otherwise the inside must hold colours that the band lacks.
FrameVerdict check_animal(const ImageFile& frame, const Probe& probe, const AnimalOptions& options)
{
    FrameVerdict v;
    if (!usable(frame, v))
        return v;
    // The probe measures the window; a screenshot of another size is scaled to it.
    const double sx = probe.width > 0 ? static_cast<double>(frame.width) / probe.width : 1.0;
    const double sy = probe.height > 0 ? static_cast<double>(frame.height) / probe.height : 1.0;
    // The crosshair and the hit mark draw over the middle of the frame: what lies
    // under them is not judged.
    const int cx = frame.width / 2, cy = frame.height / 2;
    // A pixel is left out only when it is close to the centre in both directions, so a mask of 10
    // hides a square of 19 by 19 pixels.
    auto counted = [&](int x, int y) { return std::abs(x - cx) >= options.centre_mask || std::abs(y - cy) >= options.centre_mask; };
    const ProbeAnimal* best = nullptr;
    glm::ivec2 lo{0}, hi{0};
    long long best_area = 0;
    for (const ProbeAnimal& a : probe.animals) {
        if (!a.visible)
            continue;
        // Scales window coordinates to the frame: with a probe 1280 wide and a frame 640 wide, x
        // 400 becomes 200. Clamping leaves an animal wholly outside the frame with an area of 0,
        // so it is never chosen.
        const glm::ivec2 l{std::clamp(static_cast<int>(a.min.x * sx), 0, frame.width), std::clamp(static_cast<int>(a.min.y * sy), 0, frame.height)};
        const glm::ivec2 h{std::clamp(static_cast<int>(a.max.x * sx), 0, frame.width), std::clamp(static_cast<int>(a.max.y * sy), 0, frame.height)};
        long long area = 0;
        for (int y = l.y; y < h.y; ++y)
            for (int x = l.x; x < h.x; ++x)
                area += counted(x, y) ? 1 : 0;
        // On equal areas the animal listed first is kept.
        if (area > best_area) {
            best = &a;
            best_area = area;
            lo = l;
            hi = h;
        }
    }
    if (!best || best_area < options.min_area) {
        v.detail = format("no visible animal with at least %d pixels clear of the crosshair in the probe (%zu animal(s) listed)",
                          options.min_area, probe.animals.size());
        return v;
    }
    // The band around the rectangle: what the animal stands against.
    const int margin = std::max(hi.x - lo.x, hi.y - lo.y) / 2 + 4;
    const glm::ivec2 band_lo = glm::max(lo - margin, glm::ivec2(0));
    const glm::ivec2 band_hi = glm::min(hi + margin, glm::ivec2(frame.width, frame.height));
    auto inside = [&](int x, int y) { return x >= lo.x && x < hi.x && y >= lo.y && y < hi.y; };
    // Model colours may be linear or already as the screen shows them: both count.
    std::vector<glm::vec3> colours;
    for (glm::vec3 c : best->colours) {
        glm::vec3 encoded;
        // This is the sRGB encoding, which turns a linear 0.5 into about 0.74. Each named colour
        // is entered twice, so the count in the detail is double the number in the probe.
        for (int i = 0; i < 3; ++i)
            encoded[i] = c[i] <= 0.0031308f ? c[i] * 12.92f : 1.055f * std::pow(c[i], 1.0f / 2.4f) - 0.055f;
        colours.push_back(c);
        colours.push_back(encoded);
    }

    // The first pass studies the band and only counts the pixels inside. The colour branch uses
    // band_per_colour and the other one band_bins.
    size_t in_n = 0, band_n = 0;
    std::unordered_map<int, size_t> band_bins;
    std::vector<size_t> band_per_colour(colours.size(), 0);
    for (int y = band_lo.y; y < band_hi.y; ++y)
        for (int x = band_lo.x; x < band_hi.x; ++x) {
            if (!counted(x, y))
                continue;
            if (inside(x, y)) {
                ++in_n;
                continue;
            }
            const Rgb p = pixel(frame, x, y);
            ++band_n;
            ++band_bins[bin_of(p)];
            for (size_t i = 0; i < colours.size(); ++i)
                band_per_colour[i] += matches(p, colours[i]) ? 1 : 0;
        }
    const std::string where = format("%s at %d..%d x %d..%d (%.0f m)", best->name.c_str(), lo.x, hi.x, lo.y, hi.y, best->distance);
    if (!best->colours.empty()) {
        // A colour that the sky or the ground around the animal share (a pale or a
        // dark part) cannot tell the animal from them; only the others count.
        std::vector<glm::vec3> telling;
        // With a permitted share of 0.05 and 10,000 band pixels, a colour that matches 600 of them
        // is dropped.
        for (size_t i = 0; i < colours.size(); ++i)
            if (static_cast<double>(band_per_colour[i]) <= options.max_shared_share * static_cast<double>(std::max<size_t>(band_n, 1)))
                telling.push_back(colours[i]);
        auto any_telling = [&](const Rgb& p) { return std::any_of(telling.begin(), telling.end(), [&](glm::vec3 c) { return matches(p, c); }); };
        size_t in_match = 0, band_match = 0;
        // A second pass is needed because the telling colours are known only once the whole band
        // has been counted.
        for (int y = band_lo.y; y < band_hi.y; ++y)
            for (int x = band_lo.x; x < band_hi.x; ++x) {
                if (!counted(x, y))
                    continue;
                const bool m = any_telling(pixel(frame, x, y));
                (inside(x, y) ? in_match : band_match) += m ? 1 : 0;
            }
        const double share_in = static_cast<double>(in_match) / static_cast<double>(std::max<size_t>(in_n, 1));
        const double share_band = static_cast<double>(band_match) / static_cast<double>(std::max<size_t>(band_n, 1));
        // The inside share must reach its minimum and also exceed the band's by the given factor:
        // with a factor of 3, 30% inside passes against 8% around it but fails against 12%. With
        // no telling colours left both shares are 0, so that case is refused explicitly.
        v.ok = !telling.empty() && share_in >= options.min_match_share && share_in >= options.min_match_lead * share_band;
        v.detail = format("%s: %.0f%% of its pixels hold its material colours (at least %.0f%%), against %.1f%% around it "
                          "(at most 1/%.0f of inside); %zu of its %zu colours (linear or encoded) are not common around it",
                          where.c_str(), share_in * 100.0, options.min_match_share * 100.0, share_band * 100.0, options.min_match_lead,
                          telling.size(), colours.size());
        return v;
    }
    // No colours named: the rectangle must hold colours the band around it lacks.
    const size_t rare = std::max<size_t>(band_n / 1000, 1);
    size_t foreign = 0;
    for (int y = lo.y; y < hi.y; ++y)
        for (int x = lo.x; x < hi.x; ++x) {
            if (!counted(x, y))
                continue;
            const Rgb p = pixel(frame, x, y);
            bool known = false;
            // Neighbouring bins are searched too, since levels 15 and 16 are nearly alike but fall
            // into different bins. The search ends at the first common bin.
            for (int dr = -1; dr <= 1 && !known; ++dr)
                for (int dg = -1; dg <= 1 && !known; ++dg)
                    for (int db = -1; db <= 1 && !known; ++db) {
                        auto it = band_bins.find(bin_of(p, dr, dg, db));
                        known = it != band_bins.end() && it->second >= rare;
                    }
            foreign += known ? 0 : 1;
        }
    // The rectangle lies wholly within the band's outer limits, so in_n counted the same pixels as
    // this loop and the share stays at 1 or below.
    const double share = static_cast<double>(foreign) / std::max<size_t>(in_n, 1);
    v.ok = share >= options.min_foreign_share;
    v.detail = format("%s: no material colours known; %.0f%% of its pixels are colours the band around it lacks (at least %.0f%%)",
                      where.c_str(), share * 100.0, options.min_foreign_share * 100.0);
    return v;
}

} // namespace engine::render::checks
