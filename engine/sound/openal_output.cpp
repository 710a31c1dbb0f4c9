/*
 * Plays numbered voices through OpenAL: a voice holds one source from a recycled pool, and the
 * source plays a buffer shared by file. Starting a voice ends its previous sound, finds or decodes
 * the buffer, takes a source and sets it flat before playing. Later calls look the source up by
 * voice number and do nothing when there is none, as after a dropped or unreadable sound. A sound
 * that runs to its end keeps its source until the voice is stopped or started again. The al calls
 * name no context, so they rely on the one `open` made current.
 */
#include "engine/sound/openal_output.h"

#include "engine/core/log.h"
#include "engine/media/wav_file.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

namespace engine {

struct OpenAlOutput::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    // A context must not be current when destroyed, and must be gone before its device closes.
    // Either handle may be null when `open` gave up halfway.
    ~Device()
    {
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device)
            alcCloseDevice(device);
    }
};

namespace {

// The game's world to OpenAL's (see the header).
void to_al(const glm::vec3& v, ALfloat out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// NaN and infinities become silence, since clamp would let NaN through; 1.5 becomes 1.
float al_gain(float v) { return std::clamp(finite_or(v, 0.0f), 0.0f, 1.0f); }
// OpenAL takes pitches above 0 only; a stopped pitch is as slow as it allows.
float al_pitch(float v) { return std::clamp(finite_or(v, 1.0f), 0.01f, 8.0f); }

// A path under the content folder that cannot climb out of it: relative, no ".."
// part, and no symbolic link on the way that leads outside. Empty when `file` is not
// such a path.
std::filesystem::path inside(const std::filesystem::path& root, const std::string& file)
{
    const std::filesystem::path relative(file);
    if (file.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return {};
    // Refused by spelling alone, so "a/../b.wav" is turned down although it would stay inside.
    for (const auto& part : relative)
        if (part == "..")
            return {};
    // Resolves symbolic links on both sides, so the comparison below sees where the file really
    // lies; weakly_canonical also accepts a file that does not exist.
    std::error_code ec;
    const auto resolved_root = std::filesystem::weakly_canonical(std::filesystem::absolute(root, ec), ec);
    const auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(root / relative, ec), ec);
    if (ec)
        return {};
    // Compares whole path parts, not characters: with the root /data/content, /data/content2/a.wav
    // fails at the third name. An empty part, left by a trailing slash on the root, is skipped.
    auto r = resolved_root.begin();
    auto f = resolved.begin();
    for (; r != resolved_root.end(); ++r, ++f)
        if (!r->empty() && (f == resolved.end() || *r != *f))
            return {};
    return root / relative;
}

} // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::open(std::filesystem::path content_root)
{
    // Owns the handles from here on, so each early return below closes whatever was opened.
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (!device->device) {
        Log::warning("audio: no sound device; the game stays silent");
        return nullptr;
    }
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        Log::warning("audio: the sound device refused a context; the game stays silent");
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(device), std::move(content_root)));
}

OpenAlOutput::OpenAlOutput(std::unique_ptr<Device> device, std::filesystem::path content_root)
    : m_device(std::move(device)), m_content_root(std::move(content_root))
{
    const ALCchar* name = alcGetString(m_device->device, ALC_DEVICE_SPECIFIER);
    m_device_name = name ? name : "";
    Log::info("audio: playing through " + (m_device_name.empty() ? std::string("the default device") : m_device_name));
}

OpenAlOutput::~OpenAlOutput()
{
    // Sources go before buffers because OpenAL refuses to delete a buffer still attached to a
    // source. `m_device` is destroyed after this body, so the context is still there for these
    // calls.
    for (auto& [voice, source] : m_voices) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (ALuint source : m_idle_sources)
        alDeleteSources(1, &source);
    for (auto& [file, buffer] : m_buffers)
        if (buffer)
            alDeleteBuffers(1, &buffer);
}

unsigned OpenAlOutput::buffer_for(const AudioClip& clip)
{
    if (auto it = m_buffers.find(clip.file); it != m_buffers.end())
        return it->second;
    // The entry is stored as 0 before anything can fail, so a bad file is remembered and neither
    // read nor reported again.
    ALuint& buffer = m_buffers[clip.file];
    buffer = 0;
    const std::string who = clip.resource_path().empty() ? std::string("a sound") : clip.resource_path();
    if (clip.file.empty()) {
        Log::error("audio: " + who + " names no sound file; it plays as silence");
        return 0;
    }
    const std::filesystem::path path = inside(m_content_root, clip.file);
    if (path.empty()) {
        Log::error("audio: " + who + ": the sound file '" + clip.file + "' is not inside the content folder; it plays as silence");
        return 0;
    }
    WavFile wav = read_wav_file(path);
    if (!wav.ok()) {
        Log::error("audio: " + path.string() + ": " + wav.error + "; " + who + " plays as silence");
        return 0;
    }
    // Clears any older error, so the check below answers for these calls only.
    alGetError();
    alGenBuffers(1, &buffer);
    // OpenAL positions mono buffers only; a stereo file plays without panning or distance falloff
    // even on a spatial voice.
    const ALenum format = wav.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, wav.samples.data(), static_cast<ALsizei>(wav.samples.size() * sizeof(int16_t)), wav.sample_rate);
    if (alGetError() != AL_NO_ERROR) {
        Log::error("audio: " + path.string() + ": the sound device did not take the sound; " + who + " plays as silence");
        if (alIsBuffer(buffer))
            alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    return buffer;
}

unsigned OpenAlOutput::take_source()
{
    // New sources are made only when none is idle and fewer than `max_voices` are in use, so idle
    // and playing ones together never exceed that limit.
    if (!m_idle_sources.empty()) {
        ALuint source = m_idle_sources.back();
        m_idle_sources.pop_back();
        return source;
    }
    if (m_voices.size() >= max_voices)
        return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    return alGetError() == AL_NO_ERROR ? source : 0;
}

void OpenAlOutput::start_voice(uint32_t voice, const AudioClip& clip, float volume, float pitch, bool loop)
{
    // Comes first so the old source returns to the pool and can be reused at once; otherwise the
    // assignment to `m_voices` below would lose it.
    stop_voice(voice);
    const ALuint buffer = buffer_for(clip);
    if (!buffer)
        return;
    const ALuint source = take_source();
    if (!source) {
        if (!m_warned_full)
            Log::warning("audio: more than " + std::to_string(max_voices) + " sounds at once; the newest are dropped");
        m_warned_full = true;
        return;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, al_gain(volume));
    alSourcef(source, AL_PITCH, al_pitch(pitch));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A recycled source still has its last placement; this resets it until `place_voice` is
    // called.
    place_voice_at(source, VoicePlacement{});
    alSourcePlay(source);
    m_voices[voice] = source;
}

void OpenAlOutput::stop_voice(uint32_t voice)
{
    auto it = m_voices.find(voice);
    if (it == m_voices.end())
        return;
    // The buffer can be detached only from a stopped source, hence this order.
    alSourceStop(it->second);
    alSourcei(it->second, AL_BUFFER, 0);
    m_idle_sources.push_back(it->second);
    m_voices.erase(it);
}

void OpenAlOutput::set_voice_volume(uint32_t voice, float volume)
{
    if (auto it = m_voices.find(voice); it != m_voices.end())
        alSourcef(it->second, AL_GAIN, al_gain(volume));
}

void OpenAlOutput::set_master_volume(float volume) { alListenerf(AL_GAIN, al_gain(volume)); }

void OpenAlOutput::set_voice_pitch(uint32_t voice, float pitch)
{
    if (auto it = m_voices.find(voice); it != m_voices.end())
        alSourcef(it->second, AL_PITCH, al_pitch(pitch));
}

void OpenAlOutput::pause_voice(uint32_t voice, bool paused)
{
    auto it = m_voices.find(voice);
    if (it == m_voices.end())
        return;
    // alSourcePlay restarts a playing source and replays a finished one, so only a paused source
    // is resumed.
    ALint state = 0;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING)
        alSourcePause(it->second);
    else if (!paused && state == AL_PAUSED)
        alSourcePlay(it->second);
}

void OpenAlOutput::place_voice(uint32_t voice, const VoicePlacement& placement)
{
    if (auto it = m_voices.find(voice); it != m_voices.end())
        place_voice_at(it->second, placement);
}

void OpenAlOutput::place_voice_at(unsigned source, const VoicePlacement& placement)
{
    if (!placement.spatial) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        return;
    }
    ALfloat p[3];
    to_al(placement.position, p);
    // A bad position keeps the previous placement, which is flat for a voice just started.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(source, AL_POSITION, p);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    // Full volume up to the minimum distance, then falling: with minimum 2 at distance 8 the gain
    // is 2 / (2 + (8 - 2)) = 0.25. Beyond the maximum it falls no further.
    alSourcef(source, AL_REFERENCE_DISTANCE, std::max(finite_or(placement.min_distance, 1.0f), 0.01f));
    alSourcef(source, AL_MAX_DISTANCE, std::max(finite_or(placement.max_distance, 1000.0f), 0.01f));
}

void OpenAlOutput::set_listener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up)
{
    // OpenAL takes the orientation as six floats, forward then up. One non-finite value anywhere
    // leaves the whole previous pose in place.
    ALfloat p[3], at_up[6];
    to_al(position, p);
    to_al(forward, at_up);
    to_al(up, at_up + 3);
    for (float v : at_up)
        if (!std::isfinite(v))
            return;
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return;
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, at_up);
}

} // namespace engine
