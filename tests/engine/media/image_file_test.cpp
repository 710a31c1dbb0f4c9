// PNG decoding for interface sprites: pixels and the nine-slice border of good
// files, and a clear error (never a crash or a huge allocation) for bad ones.
#include "engine/media/image_file.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> file_bytes(const std::string& relative)
{
    std::ifstream in(test::source_root() / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// A PNG that is only a signature and a header claiming the given size.
std::vector<uint8_t> header_only(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    put32(out, 13);
    for (char c : std::string("IHDR"))
        out.push_back(static_cast<uint8_t>(c));
    put32(out, width);
    put32(out, height);
    for (uint8_t b : {8, 6, 0, 0, 0})
        out.push_back(b);
    put32(out, 0); // crc, not checked
    return out;
}

TEST(ImageFile, DecodesTheProjectsSpritesToRgbaWithTheirSliceBorder)
{
    const engine::ImageFile pause = engine::read_png_file(test::source_root() / "content/resources/Sprites/pause.png");
    ASSERT_TRUE(pause.ok()) << pause.error;
    EXPECT_EQ(pause.width, 128);
    EXPECT_EQ(pause.height, 128);
    ASSERT_EQ(pause.rgba.size(), 128u * 128u * 4u);
    EXPECT_EQ(pause.slice, 0);
    // A pixel inside the left bar is opaque white; the gap between the bars is clear.
    auto alpha = [&](int x, int y) { return pause.rgba[(static_cast<size_t>(y) * 128 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(45, 64), 255);
    EXPECT_EQ(pause.rgba[(64 * 128 + 45) * 4], 255);
    EXPECT_EQ(alpha(64, 64), 0);

    const engine::ImageFile button = engine::decode_png(file_bytes("content/resources/Sprites/button.png"));
    ASSERT_TRUE(button.ok()) << button.error;
    EXPECT_EQ(button.width, 128);
    EXPECT_EQ(button.height, 64);
    EXPECT_EQ(button.slice, 22);
}

TEST(ImageFile, BadFilesAreErrorsWithAReason)
{
    std::vector<uint8_t> coin = file_bytes("content/resources/Sprites/coin.png");
    ASSERT_GT(coin.size(), 400u);
    const std::vector<uint8_t> truncated(coin.begin(), coin.begin() + 300);
    const std::string text = "not an image at all";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "not a PNG image"},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), "not a PNG image"},
        {"truncated", truncated, "cannot be decoded"},
        {"header claims 100000 x 100000", header_only(100000, 100000), "at most 4096"},
        {"header claims 0 x 10", header_only(0, 10), "cannot be read"},
    };
    for (const Case& c : cases) {
        const engine::ImageFile image = engine::decode_png(c.bytes);
        EXPECT_FALSE(image.ok()) << c.what;
        EXPECT_NE(image.error.find(c.reason), std::string::npos) << c.what << ": " << image.error;
        EXPECT_TRUE(image.rgba.empty()) << c.what;
    }
    EXPECT_EQ(engine::read_png_file(test::source_root() / "no/such/file.png").error, "cannot be read");
    EXPECT_EQ(engine::read_png_file(test::source_root() / "content/resources/Sprites").error, "cannot be read") << "a folder";
}

} // namespace
