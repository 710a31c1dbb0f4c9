#pragma once
// PNG files decoded to pixels for the interface (stb_image behind this one call).
//
//     ImageFile image = decode_png(bytes);
//     if (!image.ok()) report(image.error);       // "not a PNG image", "truncated", ...
//
// The result is always 8-bit RGBA with straight (not premultiplied) alpha, rows
// from top to bottom. Images larger than `max_image_side` pixels on a side are
// refused rather than decoded, so a damaged or hostile header cannot ask for
// gigabytes. A text chunk "slice" (a whole number of pixels) gives the border kept
// unstretched when the image is drawn nine-sliced; it is 0 when absent.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

inline constexpr int max_image_side = 4096;

struct ImageFile {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes; empty when decoding failed.
    std::vector<uint8_t> rgba;
    // Nine-slice border in pixels, 0 for none.
    int slice = 0;
    // Why decoding failed; empty on success.
    std::string error;

    bool ok() const { return error.empty(); }
};

ImageFile decode_png(std::span<const uint8_t> bytes);
// Reads and decodes a file; a file that cannot be read is an error of the result.
ImageFile read_png_file(const std::filesystem::path& file);

} // namespace engine
