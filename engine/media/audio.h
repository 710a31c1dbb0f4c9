#pragma once
// Sound: clips (data assets with a length and a WAV file), sources that play them on
// scene objects, and the output they play to. Headless runs use the null output,
// which plays nothing but keeps the voices it was given, so tests can see what would
// be heard; the desktop front end installs a real one (engine/sound/).
//
// Content:
//   resources/Audio/Shot.json   {"asset": "AudioClip", "fields": {"length": 0.4,
//                                "file": "resources/Audio/Shot.wav"}}
//   {"type": "AudioSource", "clip": {"asset": "Audio/Shot"}, "volume": 0.5,
//    "loop": false, "play_on_awake": false, "spatial": true}
//
// A source is heard flat (the same in both ears at any distance: menus, music, the
// player's own gun) unless it is `spatial`: then it sounds from its object's place
// in the world, fading between `min_distance` and `max_distance` from the listener,
// which sits on the main camera. The output is told where the listener and the
// spatial voices are at the end of every frame.

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/media/media_system.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioClip final : public Asset {
public:
    // Seconds of sound at pitch 1. A clip of length 0 ends as soon as it starts.
    float length = 0.0f;
    // The sound file, relative to the content folder (the desktop output reads it).
    std::string file;
};

// Where a voice is heard from. Positions are in the game's world (metres, +Y up,
// +Z forward, +X right).
struct VoicePlacement {
    // False: heard flat, at its own volume wherever the listener is.
    bool spatial = false;
    glm::vec3 position{0.0f};
    // Full volume up to `min_distance` metres from the listener; it fades beyond and
    // stops fading at `max_distance`.
    float min_distance = 5.0f;
    float max_distance = 300.0f;

    bool operator==(const VoicePlacement&) const = default;
};

// Where voices go. Volumes given here are the source's own; the output multiplies
// them by the master (listener) volume. A new voice is flat until it is placed.
// Calls naming a voice the output does not know (stopped, or never started because
// its sound could not be had) are ignored.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void start_voice(uint32_t voice, const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void stop_voice(uint32_t voice) = 0;
    virtual void set_voice_volume(uint32_t voice, float volume) = 0;
    virtual void set_master_volume(float volume) = 0;
    virtual void set_voice_pitch(uint32_t, float) {}
    virtual void pause_voice(uint32_t, bool) {}
    virtual void place_voice(uint32_t, const VoicePlacement&) {}
    // The listener's pose in the world; `forward` and `up` are unit vectors.
    virtual void set_listener(const glm::vec3&, const glm::vec3&, const glm::vec3&) {}
};

class NullAudioOutput final : public AudioOutput {
public:
    struct Voice {
        const AudioClip* clip = nullptr;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        VoicePlacement placement;
    };
    struct Listener {
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        glm::vec3 up{0.0f, 1.0f, 0.0f};
    };

    void start_voice(uint32_t voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
    void stop_voice(uint32_t voice) override { m_voices.erase(voice); }
    void set_voice_volume(uint32_t voice, float volume) override;
    void set_master_volume(float volume) override { m_master = volume; }
    void set_voice_pitch(uint32_t voice, float pitch) override;
    void pause_voice(uint32_t voice, bool paused) override;
    void place_voice(uint32_t voice, const VoicePlacement& placement) override;
    void set_listener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override
    {
        m_listener = {position, forward, up};
    }

    // Voices started and not yet stopped.
    const std::unordered_map<uint32_t, Voice>& voices() const { return m_voices; }
    uint64_t started_count() const { return m_started; }
    float master_volume() const { return m_master; }
    const Listener& listener() const { return m_listener; }

private:
    std::unordered_map<uint32_t, Voice> m_voices;
    uint64_t m_started = 0;
    float m_master = 1.0f;
    Listener m_listener;
};

class AudioSource final : public Behaviour, public internal::MediaTicker {
public:
    // Content fields. `volume` is in [0, 1]; `pitch` scales the playback speed.
    Ref<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // Starts playing `clip` each time the source is enabled.
    bool play_on_awake = false;
    // Heard from the object's position (see the top of this file); flat when false.
    bool spatial = false;
    float min_distance = 5.0f;   // metres
    float max_distance = 300.0f; // metres

    // Plays `clip` from the start (restarting it when it already plays). A source
    // whose object is inactive or that is disabled cannot play: a warning is logged.
    void play();
    void stop();
    void pause();
    void unpause();
    bool is_playing() const { return m_playing; }
    bool is_paused() const { return m_paused; }
    // Seconds into the clip.
    float time() const { return m_time; }
    void set_time(float seconds);
    void set_volume(float volume);

    // Plays `clip` once over whatever the source plays, without changing the
    // source's own clip; `volume_scale` multiplies the source's volume.
    void play_one_shot(const AudioClip* clip, float volume_scale = 1.0f);
    // One-shot sounds still being heard.
    size_t one_shots_playing() const { return m_one_shots.size(); }

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void media_tick(float scaled_delta, float unscaled_delta) override;

    // The media service's calls. `place_voices` tells the output where the voices
    // are (end of each frame); `output_replaced` moves what plays onto a new output:
    // the clip starts again from its beginning there, one-shot sounds are dropped.
    void place_voices();
    void output_replaced();

private:
    friend class MediaSystem;
    struct OneShot {
        uint32_t voice;
        float remaining;
    };
    void stop_voices();
    // Nothing plays: no voice, no one-shot sound (the media service stops advancing it).
    bool silent() const { return !m_playing && !m_voice && m_one_shots.empty(); }
    // Which media service's awake list holds the source (MediaSystem::wake); 0: none.
    uint64_t m_awake_epoch = 0;
    VoicePlacement placement() const;

    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0.0f;
    uint32_t m_voice = 0;
    float m_voice_volume = 1.0f; // the volume the output last heard for m_voice
    float m_voice_pitch = 1.0f;  // the pitch the output last heard for the voices
    std::vector<OneShot> m_one_shots;
};

} // namespace engine
