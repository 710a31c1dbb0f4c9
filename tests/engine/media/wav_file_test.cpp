// WAV decoding for the audio output: samples of the formats the game's sounds use,
// and a clear error (never a crash, a short read or a huge allocation) for the rest.
#include "engine/media/wav_file.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Builds WAV files byte by byte in memory and checks what the decoder makes of them. A test
// describes a file as a Spec, wav() turns it into chunks with the byte-writing helpers, and
// decode_wav gives either 16-bit samples or an error text. Accepted layouts are compared sample by
// sample, refused ones by a piece of their error. The last test reads the sound files in the
// source tree instead.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    // Low half first, as put16 does with bytes, so the order is little-endian: 22050 (0x5622)
    // becomes 22 56 00 00.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Needs at least four characters and writes no terminator, which is why the format chunk's name is
// passed with its trailing space.
void tag(std::vector<uint8_t>& out, const char* four)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(four[i]));
}

// The defaults make a 16-bit mono PCM file, so a case names only what differs. Designated
// initializers must follow the order of these fields.
struct Spec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::vector<uint8_t> data;
    bool extensible = false;
    bool extra_chunk = false;     // a "LIST" chunk of odd size before the data
    // Changes only the size written, not the bytes; it has no effect with data_first.
    int64_t data_size_delta = 0;  // the data chunk claims this many bytes more
    bool data_first = false;
};

std::vector<uint8_t> wav(const Spec& s)
{
    std::vector<uint8_t> fmt;
    put16(fmt, s.extensible ? 0xFFFE : s.format);
    put16(fmt, s.channels);
    put32(fmt, s.rate);
    put32(fmt, s.rate * s.channels * s.bits / 8);
    put16(fmt, uint16_t(s.channels * s.bits / 8));
    put16(fmt, s.bits);
    if (s.extensible) {
        // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of
        // sub-format.
        put16(fmt, 22);
        put16(fmt, s.bits);
        put32(fmt, 0);
        put16(fmt, s.format); // the sub-format's first two bytes
        for (int i = 0; i < 14; ++i)
            fmt.push_back(0);
    }
    std::vector<uint8_t> chunks;
    auto add = [&](const char* name, const std::vector<uint8_t>& body, int64_t delta = 0) {
        tag(chunks, name);
        // The size leaves out the pad byte: the 3-byte LIST body is written as size 3 but takes up
        // 4 bytes.
        put32(chunks, uint32_t(int64_t(body.size()) + delta));
        chunks.insert(chunks.end(), body.begin(), body.end());
        if (body.size() & 1)
            chunks.push_back(0);
    };
    if (s.data_first)
        add("data", s.data);
    add("fmt ", fmt);
    if (s.extra_chunk)
        add("LIST", {'I', 'N', 'F'});
    if (!s.data_first)
        add("data", s.data, s.data_size_delta);
    std::vector<uint8_t> out;
    tag(out, "RIFF");
    // Counts the WAVE tag and the chunks but not the 8 bytes before them.
    put32(out, uint32_t(chunks.size() + 4));
    tag(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

TEST(WavFile, DecodesPcmOfEachAcceptedLayoutTo16Bit)
{
    struct Case {
        const char* what;
        Spec spec;
        int channels;
        std::vector<int16_t> samples;
    };
    // 8-bit samples are expected as (v - 128) times 256, so 255 gives 32512 and not 32767. In the
    // last case 3 bytes hold one whole 2-byte frame, and the 0x09 left over yields no sample.
    const Case cases[] = {
        {"16-bit mono", {.data = {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00}}, 1, {-32768, 32767, 1}},
        {"16-bit stereo", {.channels = 2, .data = {0x10, 0x00, 0xF0, 0xFF}}, 2, {16, -16}},
        {"8-bit mono is unsigned", {.bits = 8, .data = {0, 128, 255}}, 1, {-32768, 0, 32512}},
        {"8-bit stereo", {.channels = 2, .bits = 8, .data = {64, 192}}, 2, {-16384, 16384}},
        {"extensible carrying PCM", {.data = {0x02, 0x00}, .extensible = true}, 1, {2}},
        {"other chunks are skipped, odd ones padded", {.data = {0x03, 0x00}, .extra_chunk = true}, 1, {3}},
        {"a trailing half frame is dropped", {.data = {0x04, 0x00, 0x09}}, 1, {4}},
    };
    for (const Case& c : cases) {
        const engine::WavFile w = engine::decode_wav(wav(c.spec));
        ASSERT_TRUE(w.ok()) << c.what << ": " << w.error;
        EXPECT_EQ(w.channels, c.channels) << c.what;
        EXPECT_EQ(w.sample_rate, 22050) << c.what;
        EXPECT_EQ(w.samples, c.samples) << c.what;
    }
}

TEST(WavFile, RefusesWhatItCannotPlayWithAReason)
{
    auto with = [](auto change) {
        Spec s{.data = {0, 0, 0, 0}};
        change(s);
        return wav(s);
    };
    std::vector<uint8_t> cut = with([](Spec&) {});
    // The data chunk still claims 4 bytes but only 1 is left.
    cut.resize(cut.size() - 3);
    std::vector<uint8_t> no_data = with([](Spec&) {});
    // 8 bytes of chunk header and 4 of data. The RIFF size stays as it was, and the missing chunk
    // is still the error expected.
    no_data.resize(no_data.size() - 12); // the whole data chunk

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", {}, "not a WAV file"},
        {"another format", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'v', 'o', 'r', 'b'}, "not a WAV file"},
        {"cut off in the data", cut, "truncated"},
        {"data longer than the file", with([](Spec& s) { s.data_size_delta = 1'000'000; }), "truncated"},
        {"no data chunk", no_data, "no data chunk"},
        {"data before the format", with([](Spec& s) { s.data_first = true; }), "before the format"},
        {"compressed", with([](Spec& s) { s.format = 2; }), "only uncompressed PCM"},
        {"float samples", with([](Spec& s) { s.format = 3; s.bits = 32; }), "only uncompressed PCM"},
        {"extensible float", with([](Spec& s) { s.format = 3; s.extensible = true; }), "only uncompressed PCM"},
        {"24-bit", with([](Spec& s) { s.bits = 24; s.data = {0, 0, 0}; }), "24 bits"},
        {"six channels", with([](Spec& s) { s.channels = 6; s.data.assign(12, 0); }), "channel count 6"},
        {"no channels", with([](Spec& s) { s.channels = 0; }), "channel count 0"},
        {"zero rate", with([](Spec& s) { s.rate = 0; }), "sample rate 0"},
    };
    for (const Case& c : cases) {
        const engine::WavFile w = engine::decode_wav(c.bytes);
        EXPECT_FALSE(w.ok()) << c.what;
        // A piece of the text is enough, so the full message may say more than the case lists.
        EXPECT_NE(w.error.find(c.error), std::string::npos) << c.what << ": " << w.error;
        EXPECT_TRUE(w.samples.empty()) << c.what;
    }
}

TEST(WavFile, TheGamesSoundsDecodeAndAMissingFileIsAnError)
{
    const auto audio = test::source_root() / "content/resources/Audio";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(audio)) {
        if (entry.path().extension() != ".wav")
            continue;
        const engine::WavFile w = engine::read_wav_file(entry.path());
        EXPECT_TRUE(w.ok()) << entry.path() << ": " << w.error;
        EXPECT_EQ(w.channels, 1) << entry.path() << ": sounds heard from a place must be mono";
        EXPECT_GT(w.frames(), 0u) << entry.path();
        ++files;
    }
    // With no .wav found the loop would check nothing and the test would still pass.
    EXPECT_GT(files, 0);
    const engine::WavFile missing = engine::read_wav_file(audio / "no such sound.wav");
    EXPECT_EQ(missing.error, "cannot open the file");
}

} // namespace
