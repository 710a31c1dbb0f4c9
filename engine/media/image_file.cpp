/*
 * Turns PNG bytes or a PNG file into RGBA pixels plus an optional nine-slice border. Cheap checks
 * on the signature, length and claimed size run before stb_image is asked to decode, and the
 * border is read by a separate walk over the chunks. Failures come back as text in the result,
 * with the pixel fields left at their defaults.
 */
#include "engine/media/image_file.h"

#include <stb_image.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace engine {

namespace {

constexpr uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Each byte is widened before its shift, since a high byte shifted by 24 would not fit a signed
// int.
uint32_t big_endian(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]); }

// The "slice" text chunk, if any. Walks the chunk list up to the image data; a
// malformed list just ends the walk (stb_image judges the file itself).
int slice_border(std::span<const uint8_t> bytes)
{
    size_t at = sizeof png_signature;
    while (at + 8 <= bytes.size()) {
        const uint32_t length = big_endian(&bytes[at]);
        const char* kind = reinterpret_cast<const char*>(&bytes[at + 4]);
        // Written as a subtraction so that a huge length cannot wrap the sum; the loop condition
        // guarantees that at + 8 is within the data.
        if (length > bytes.size() - at - 8)
            return 0;
        if (std::memcmp(kind, "IDAT", 4) == 0 || std::memcmp(kind, "IEND", 4) == 0)
            return 0;
        if (std::memcmp(kind, "tEXt", 4) == 0) {
            std::string_view text(reinterpret_cast<const char*>(&bytes[at + 8]), length);
            // The length is given explicitly to keep the zero byte that ends the keyword, so a
            // keyword such as "slice2" does not match.
            constexpr std::string_view key{"slice\0", 6};
            if (text.substr(0, key.size()) == key) {
                std::string_view value = text.substr(key.size());
                int border = 0;
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), border);
                // The whole value must be a positive number: "12" gives 12, while "12px", "-3" and
                // a number too big for int give 0. The first matching chunk decides.
                return ec == std::errc() && end == value.data() + value.size() && border > 0 ? border : 0;
            }
        }
        // A chunk is 4 bytes of length, 4 of type, its data and a 4-byte checksum, so 5 bytes of
        // data advance the walk by 17.
        at += 12 + size_t(length);
    }
    return 0;
}

} // namespace

ImageFile decode_png(std::span<const uint8_t> bytes)
{
    ImageFile out;
    if (bytes.size() < sizeof png_signature || std::memcmp(bytes.data(), png_signature, sizeof png_signature) != 0) {
        out.error = "not a PNG image";
        return out;
    }
    // stb_image takes the length as an int, so the cast further down needs this limit.
    if (bytes.size() > size_t(INT32_MAX)) {
        out.error = "the file is too large";
        return out;
    }
    // The header chunk comes first; its size is judged before anything is decoded.
    if (bytes.size() >= 24 && std::memcmp(&bytes[12], "IHDR", 4) == 0) {
        const uint32_t claimed_w = big_endian(&bytes[16]), claimed_h = big_endian(&bytes[20]);
        // Compared as unsigned, so a claimed side above INT32_MAX counts as too large instead of
        // turning negative.
        if (claimed_w > uint32_t(max_image_side) || claimed_h > uint32_t(max_image_side)) {
            out.error = "the image is " + std::to_string(claimed_w) + " x " + std::to_string(claimed_h) + " pixels; at most " +
                        std::to_string(max_image_side) + " on a side are read";
            return out;
        }
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels) || w <= 0 || h <= 0) {
        out.error = std::string("the PNG cannot be read (") + stbi_failure_reason() + ")";
        return out;
    }
    // Asking for 4 channels makes stb_image expand other formats to RGBA, which the size of the
    // copy below depends on. The deleter frees the pixels even if that copy throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) {
        out.error = std::string("the PNG cannot be decoded (") + stbi_failure_reason() + ")";
        return out;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels.get(), pixels.get() + size_t(w) * size_t(h) * 4);
    // Opposite borders must not overlap: a border of 8 on a 10 x 6 image becomes 3.
    out.slice = std::min(slice_border(bytes), std::min(w, h) / 2);
    return out;
}

ImageFile read_png_file(const std::filesystem::path& file)
{
    ImageFile unreadable;
    unreadable.error = "cannot be read";
    // A folder opens as a stream but throws on the first read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return unreadable;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return unreadable;
    std::vector<uint8_t> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return unreadable;
    }
    if (in.bad())
        return unreadable;
    return decode_png(bytes);
}

} // namespace engine
