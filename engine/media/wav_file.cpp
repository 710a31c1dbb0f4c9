/*
 * Turns uncompressed 8 or 16 bit WAV data, mono or stereo, into signed 16 bit samples. The file
 * reader bounds the size, loads everything and hands the bytes to the decoder, which walks the
 * chunks, checks the format and only then allocates and converts. Failures come back as a result
 * with `error` set and no samples.
 */
#include "engine/media/wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

constexpr uint16_t format_pcm = 1;
constexpr uint16_t format_extensible = 0xFFFE;

WavFile failed(std::string why)
{
    WavFile out;
    out.error = std::move(why);
    return out;
}

} // namespace

WavFile decode_wav(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return failed("not a WAV file");

    struct Format {
        uint16_t tag = 0;
        int channels = 0;
        int rate = 0;
        int bits = 0;
        int block = 0;
    };
    Format fmt;
    bool have_fmt = false;
    std::span<const uint8_t> data;
    bool have_data = false;

    size_t at = 12;
    // Stops at the first data chunk, so whatever follows it is ignored. Chunks of other kinds are
    // stepped over.
    while (at + 8 <= bytes.size() && !have_data) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = le32(chunk + 4);
        const size_t body = at + 8;
        // Subtracting cannot underflow, as the loop condition guarantees that `body` is within the
        // file; adding `size` to `body` could overflow a 32 bit size_t.
        if (size > bytes.size() - body)
            return failed(std::string("truncated: the ") + (std::memcmp(chunk, "data", 4) == 0 ? "data" : "header") +
                          " chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return failed("the format chunk is too short");
            const uint8_t* f = bytes.data() + body;
            fmt.tag = le16(f);
            fmt.channels = le16(f + 2);
            // An absurd rate becomes 0, which keeps the cast within int and is rejected by the
            // range check further down.
            fmt.rate = int(le32(f + 4) > 1'000'000 ? 0 : le32(f + 4));
            fmt.block = le16(f + 12);
            fmt.bits = le16(f + 14);
            if (fmt.tag == format_extensible) {
                // The sub-format's first two bytes name the real format.
                if (size < 40)
                    return failed("the extensible format chunk is too short");
                fmt.tag = le16(f + 24);
            }
            have_fmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_fmt)
                return failed("the data chunk comes before the format chunk");
            data = bytes.subspan(body, size);
            have_data = true;
        }
        // A chunk of 5 bytes with its body at 20 puts the next one at 26, not 25.
        at = body + size + (size & 1u); // chunks are padded to an even size
    }
    if (!have_fmt)
        return failed("no format chunk");
    if (fmt.tag != format_pcm)
        return failed("unsupported encoding " + std::to_string(fmt.tag) + " (only uncompressed PCM)");
    if (fmt.bits != 8 && fmt.bits != 16)
        return failed("unsupported sample size of " + std::to_string(fmt.bits) + " bits (8 or 16)");
    if (fmt.channels != 1 && fmt.channels != 2)
        return failed("unsupported channel count " + std::to_string(fmt.channels) + " (1 or 2)");
    if (fmt.rate < 1000 || fmt.rate > 192000)
        return failed("unsupported sample rate " + std::to_string(fmt.rate));
    // 16 bit stereo needs 2 * 16 / 8 = 4. With channels and bits already checked, this also rules
    // out a block of 0 before the division below.
    if (fmt.block != fmt.channels * fmt.bits / 8)
        return failed("the block size does not match the channels and sample size");
    if (!have_data)
        return failed("no data chunk");

    // Rounds down, dropping an incomplete last frame: 10 bytes in blocks of 4 give 2 frames.
    const size_t frames = data.size() / size_t(fmt.block);
    // Checked before the samples are allocated, so the limit also bounds memory.
    if (frames > size_t(max_wav_seconds) * size_t(fmt.rate))
        return failed("longer than " + std::to_string(max_wav_seconds) + " seconds");

    WavFile out;
    out.sample_rate = fmt.rate;
    out.channels = fmt.channels;
    const size_t count = frames * size_t(fmt.channels);
    out.samples.resize(count);
    if (fmt.bits == 8) {
        // 8 bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        for (size_t i = 0; i < count; ++i)
            out.samples[i] = int16_t((int(data[i]) - 128) * 256);
    } else {
        // 16 bit samples are already signed, so the bytes FF FF read as 65535 and become -1.
        for (size_t i = 0; i < count; ++i)
            out.samples[i] = int16_t(le16(&data[i * 2]));
    }
    return out;
}

WavFile read_wav_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return failed("cannot open the file");
    in.seekg(0, std::ios::end);
    // The position is -1 when seeking or telling failed, hence the sign test before the cast to
    // unsigned.
    const auto size = in.tellg();
    // A header may claim anything; the file's own size bounds what is read.
    if (size < 0 || uint64_t(size) > 64ull * 1024 * 1024)
        return failed(size < 0 ? "cannot read the file" : "the file is larger than 64 MB");
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A short read fails here too, so the decoder never sees a partly filled buffer.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return failed("cannot read the file");
    return decode_wav(bytes);
}

} // namespace engine
