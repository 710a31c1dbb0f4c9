/*
 * Tracks what each source plays and mirrors it to the audio output through numbered voices. A
 * source has one main voice and a list of one-shot voices; starting either wakes the source in the
 * media service, whose ticks advance the clocks, pass on changed volume and pitch, and stop voices
 * that have run out. The output reports nothing back, so the end of a sound is worked out from the
 * clip's length and the pitch. The output that only records its voices is implemented here too.
 */
#include "engine/media/audio.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(AudioClip, "AudioClip")
{
    r.field("length", &AudioClip::length);
    r.field("file", &AudioClip::file);
}

ENGINE_REGISTER(AudioSource, "AudioSource")
{
    r.field("clip", &AudioSource::clip);
    r.field("volume", &AudioSource::volume);
    r.field("pitch", &AudioSource::pitch);
    r.field("loop", &AudioSource::loop);
    r.field("play_on_awake", &AudioSource::play_on_awake);
    r.field("spatial", &AudioSource::spatial);
    r.field("min_distance", &AudioSource::min_distance);
    r.field("max_distance", &AudioSource::max_distance);
    r.method("play", &AudioSource::play);
    r.method("stop", &AudioSource::stop);
    r.method("pause", &AudioSource::pause);
    r.method("unpause", &AudioSource::unpause);
}

namespace {
uint32_t next_voice()
{
    // Shared by all sources, so their numbers do not clash. 0 means no voice and is skipped on
    // wrapping: 4294967295 is followed by 1.
    static uint32_t counter = 0;
    if (++counter == 0)
        ++counter;
    return counter;
}

// NaN is handled apart because `std::clamp` would hand it back.
float clamp_volume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
} // namespace

void NullAudioOutput::start_voice(uint32_t voice, const AudioClip& clip, float volume, float pitch, bool loop)
{
    // Replaces the whole entry, so pause and placement return to their defaults. The clip is kept
    // by address and must outlive its use through `voices()`.
    m_voices[voice] = {&clip, volume, pitch, loop};
    ++m_started;
}

void NullAudioOutput::set_voice_volume(uint32_t voice, float volume)
{
    if (auto it = m_voices.find(voice); it != m_voices.end())
        it->second.volume = volume;
}

void NullAudioOutput::set_voice_pitch(uint32_t voice, float pitch)
{
    if (auto it = m_voices.find(voice); it != m_voices.end())
        it->second.pitch = pitch;
}

void NullAudioOutput::pause_voice(uint32_t voice, bool paused)
{
    if (auto it = m_voices.find(voice); it != m_voices.end())
        it->second.paused = paused;
}

void NullAudioOutput::place_voice(uint32_t voice, const VoicePlacement& placement)
{
    if (auto it = m_voices.find(voice); it != m_voices.end())
        it->second.placement = placement;
}

void AudioSource::on_create() { MediaSystem::get().track(*this); }

void AudioSource::on_enable()
{
    if (play_on_awake)
        play();
}

void AudioSource::on_disable()
{
    // A switched-off source falls silent, as does one whose object goes inactive.
    stop();
    // `stop` leaves one-shots playing, so they are ended separately.
    for (auto& s : m_one_shots)
        MediaSystem::get().audio_output().stop_voice(s.voice);
    m_one_shots.clear();
}

void AudioSource::on_destroy() { stop_voices(); }

// Releases the voices only; unlike `stop`, it leaves the play flags and the time as they were.
void AudioSource::stop_voices()
{
    auto& out = MediaSystem::get().audio_output();
    if (m_voice)
        out.stop_voice(m_voice);
    m_voice = 0;
    for (auto& s : m_one_shots)
        out.stop_voice(s.voice);
    m_one_shots.clear();
}

void AudioSource::play()
{
    if (!is_active_and_enabled()) {
        Log::warning(describe() + ": cannot play a disabled audio source");
        return;
    }
    AudioClip* c = clip.get();
    if (!c) {
        Log::warning(describe() + ": play without a clip");
        return;
    }
    auto& out = MediaSystem::get().audio_output();
    if (m_voice)
        out.stop_voice(m_voice);
    m_voice = next_voice();
    // The clamped value goes back into the field, so the tick's comparison finds no change.
    volume = clamp_volume(volume);
    out.start_voice(m_voice, *c, volume, pitch, loop);
    // Placing must follow starting, since the output ignores numbers it does not know.
    if (spatial)
        out.place_voice(m_voice, placement());
    m_voice_volume = volume;
    m_voice_pitch = pitch;
    m_playing = true;
    m_paused = false;
    m_time = 0.0f;
    // The media service stops advancing silent sources; unless woken, this one's clock could stand
    // still and the clip never end.
    MediaSystem::get().wake(*this);
}

void AudioSource::stop()
{
    if (m_voice)
        MediaSystem::get().audio_output().stop_voice(m_voice);
    m_voice = 0;
    m_playing = false;
    m_paused = false;
    m_time = 0.0f;
}

// One-shots are left alone: they keep sounding and running down.
void AudioSource::pause()
{
    if (!m_playing)
        return;
    m_paused = true;
    if (m_voice)
        MediaSystem::get().audio_output().pause_voice(m_voice, true);
}

void AudioSource::unpause()
{
    if (m_paused && m_voice)
        MediaSystem::get().audio_output().pause_voice(m_voice, false);
    m_paused = false;
}

void AudioSource::set_time(float seconds)
{
    const AudioClip* c = clip.get();
    const float length = c ? c->length : 0.0f;
    m_time = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, length);
}

void AudioSource::set_volume(float v)
{
    volume = clamp_volume(v);
    if (m_voice)
        MediaSystem::get().audio_output().set_voice_volume(m_voice, volume);
    // Recorded so that the tick does not send it again. One-shots keep the level they started
    // with.
    m_voice_volume = volume;
}

void AudioSource::play_one_shot(const AudioClip* one_shot, float volume_scale)
{
    if (!one_shot) {
        Log::warning(describe() + ": play once without a clip");
        return;
    }
    if (!is_active_and_enabled()) {
        Log::warning(describe() + ": cannot play a disabled audio source");
        return;
    }
    uint32_t voice = next_voice();
    auto& out = MediaSystem::get().audio_output();
    // The product is clamped, so a volume of 0.5 scaled by 3 plays at 1.
    out.start_voice(voice, *one_shot, clamp_volume(volume * volume_scale), pitch, false);
    if (spatial)
        out.place_voice(voice, placement());
    m_one_shots.push_back({voice, one_shot->length});
    MediaSystem::get().wake(*this);
}

VoicePlacement AudioSource::placement() const
{
    VoicePlacement p;
    p.spatial = spatial;
    p.position = transform().position();
    // Keeps the range in order: distances of 5 and 2 become 5 and 5.
    p.min_distance = std::max(min_distance, 0.01f);
    p.max_distance = std::max(max_distance, p.min_distance);
    return p;
}

void AudioSource::place_voices()
{
    if (!spatial || (!m_voice && m_one_shots.empty()))
        return;
    auto& out = MediaSystem::get().audio_output();
    const VoicePlacement p = placement();
    if (m_voice)
        out.place_voice(m_voice, p);
    for (auto& s : m_one_shots)
        out.place_voice(s.voice, p);
}

void AudioSource::output_replaced()
{
    // The voices belonged to the old output, which is gone.
    m_one_shots.clear();
    m_voice = 0;
    if (!m_playing)
        return;
    // `play` clears the pause, so it is saved first and put back after the restart.
    const bool paused = m_paused;
    if (!clip.get() || !is_active_and_enabled()) {
        m_playing = false;
        m_paused = false;
        return;
    }
    play();
    if (paused)
        pause();
}

void AudioSource::media_tick(float, float unscaled_delta)
{
    // Unscaled, so sounds run on while game time is stopped. A higher pitch uses a clip up faster:
    // 0.1 s at pitch 2 counts as 0.2 s.
    const float step = unscaled_delta * std::max(pitch, 0.0f);
    if (!m_one_shots.empty()) {
        auto& out = MediaSystem::get().audio_output();
        for (auto& s : m_one_shots)
            s.remaining -= step;
        // The predicate runs once per element, so each finished voice is stopped once.
        std::erase_if(m_one_shots, [&](const OneShot& s) {
            if (s.remaining > 0.0f)
                return false;
            out.stop_voice(s.voice);
            return true;
        });
    }
    if (m_voice && volume != m_voice_volume) // the field was written directly
        set_volume(volume);
    if (pitch != m_voice_pitch) { // the vehicle's engine, say, follows its speed
        auto& out = MediaSystem::get().audio_output();
        if (m_voice)
            out.set_voice_pitch(m_voice, pitch);
        for (auto& s : m_one_shots)
            out.set_voice_pitch(s.voice, pitch);
        m_voice_pitch = pitch;
    }
    // One-shots and changed settings are dealt with above, so they go on while the main clip is
    // paused or stopped.
    if (!m_playing || m_paused)
        return;
    const AudioClip* c = clip.get();
    const float length = c ? c->length : 0.0f;
    m_time += step;
    if (m_time < length)
        return;
    if (loop && length > 0.0f) {
        // Keeps the overshoot: 0.35 s plus 0.1 s in a 0.4 s clip gives 0.05 s.
        m_time = std::fmod(m_time, length);
        return;
    }
    // Also reached by a loop of length 0 and by a source whose clip is gone.
    stop();
}

} // namespace engine
