#pragma once
// WAV files decoded to 16-bit samples for the audio output.
//
//     WavFile sound = decode_wav(bytes);
//     if (!sound.ok()) report(sound.error);    // "not a WAV file", "truncated", ...
//
// Accepted: RIFF/WAVE with uncompressed PCM (format 1, or the extensible format
// carrying PCM) at 8 or 16 bits, one or two channels, 1000 to 192000 frames a
// second. 8-bit samples (unsigned) are widened to 16-bit signed. Chunks other than
// "fmt " and "data" are skipped; a data chunk that claims more bytes than the file
// holds is an error rather than read short, so a cut-off download is reported and
// not played as half a sound. Sounds longer than `max_wav_seconds` are refused.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

inline constexpr int max_wav_seconds = 600;

struct WavFile {
    int sample_rate = 0; // frames per second
    int channels = 0;    // 1 or 2
    // Interleaved samples, channels * frames of them; empty when decoding failed.
    std::vector<int16_t> samples;
    // Why decoding failed; empty on success.
    std::string error;

    bool ok() const { return error.empty(); }
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    double seconds() const { return sample_rate > 0 ? double(frames()) / sample_rate : 0.0; }
};

WavFile decode_wav(std::span<const uint8_t> bytes);
// Reads and decodes a file; a file that cannot be read is an error of the result.
WavFile read_wav_file(const std::filesystem::path& file);

} // namespace engine
