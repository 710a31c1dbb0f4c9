#pragma once
// The desktop's audio output: OpenAL Soft on the system's default device.
//
//     if (auto out = engine::OpenAlOutput::open(content_root))
//         media.set_audio_output(std::move(out));   // else the null output stays
//
// Each clip's WAV file (AudioClip::file, relative to the content folder) is decoded
// once, on its first play, into one buffer that every voice playing it shares. A
// clip whose file is missing, outside the content folder or not a sound this
// runtime reads is reported once, naming the file, and plays as silence.
//
// The game's world is left-handed (+X right, +Y up, +Z forward) and OpenAL's is
// right-handed (+X right, +Y up, -Z forward): positions and directions cross over
// with their Z negated. Flat voices sit on the listener (relative, at the origin).
//
// At most `max_voices` play at once; a voice started beyond that is dropped (a
// warning once), since a crowd of shots past that many is not heard apart anyway.
//
// Everything runs on the thread that calls it (the frame loop's); OpenAL mixes on
// its own thread.

#include "engine/media/audio.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class OpenAlOutput final : public AudioOutput {
public:
    static constexpr size_t max_voices = 64;

    // Opens the default output device; null (after one warning saying why) when
    // there is none or it cannot be used.
    static std::unique_ptr<OpenAlOutput> open(std::filesystem::path content_root);
    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    void start_voice(uint32_t voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
    void stop_voice(uint32_t voice) override;
    void set_voice_volume(uint32_t voice, float volume) override;
    void set_master_volume(float volume) override;
    void set_voice_pitch(uint32_t voice, float pitch) override;
    void pause_voice(uint32_t voice, bool paused) override;
    void place_voice(uint32_t voice, const VoicePlacement& placement) override;
    void set_listener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;

    // The device's name as OpenAL reports it.
    const std::string& device_name() const { return m_device_name; }
    // Voices the output is playing (ones that ran to their end included until stopped).
    size_t voice_count() const { return m_voices.size(); }
    // Sound files decoded so far, readable or not.
    size_t decoded_files() const { return m_buffers.size(); }

private:
    struct Device;
    explicit OpenAlOutput(std::unique_ptr<Device> device, std::filesystem::path content_root);
    // The buffer of `clip`'s file (0: silence; the reason was reported).
    unsigned buffer_for(const AudioClip& clip);
    unsigned take_source();
    static void place_voice_at(unsigned source, const VoicePlacement& placement);

    std::unique_ptr<Device> m_device;
    std::filesystem::path m_content_root;
    std::string m_device_name;
    // Decoded files by their path under the content folder; 0 for a file that
    // could not be had.
    std::unordered_map<std::string, unsigned> m_buffers;
    std::unordered_map<uint32_t, unsigned> m_voices; // voice -> OpenAL source
    std::vector<unsigned> m_idle_sources;
    bool m_warned_full = false;
};

} // namespace engine
