/*
 * Plays a clip as a clock: play, pause, stop and seeking change the state, and each media tick
 * moves the time on by unscaled seconds. Reaching the end either wraps the time or stops the
 * player with an end mark, which tells the next play() to rewind first.
 */
#include "engine/media/video.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(VideoClip, "VideoClip")
{
    r.field("length", &VideoClip::length);
    r.field("file", &VideoClip::file);
}

ENGINE_REGISTER(VideoPlayer, "VideoPlayer")
{
    r.field("clip", &VideoPlayer::clip);
    r.field("play_on_awake", &VideoPlayer::play_on_awake);
    r.field("loop", &VideoPlayer::loop);
    r.field("playback_speed", &VideoPlayer::playback_speed);
    r.field("finished", &VideoPlayer::finished);
    r.method("play", &VideoPlayer::play);
    r.method("pause", &VideoPlayer::pause);
    r.method("stop", &VideoPlayer::stop);
}

void VideoPlayer::on_create() { MediaSystem::get().track(*this); }

void VideoPlayer::on_enable()
{
    if (play_on_awake)
        play();
}

// A switched-off player holds its frame; enabling it again does not resume.
void VideoPlayer::on_disable() { m_playing = false; }

double VideoPlayer::length() const
{
    const VideoClip* c = clip.get();
    return c ? std::max(0.0f, c->length) : 0.0;
}

void VideoPlayer::play()
{
    if (!clip) {
        Log::warning(describe() + ": play without a video clip");
        return;
    }
    if (m_at_end) {
        m_time = 0.0;
        m_at_end = false;
    }
    m_playing = true;
}

void VideoPlayer::pause() { m_playing = false; }

void VideoPlayer::stop()
{
    m_playing = false;
    m_at_end = false;
    m_time = 0.0;
}

void VideoPlayer::set_time(double seconds)
{
    // NaN is caught first because clamping would let it through.
    m_time = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, length());
    // Without the end mark, play() continues from the chosen time instead of rewinding.
    m_at_end = false;
}

void VideoPlayer::media_tick(float, float unscaled_delta)
{
    if (!m_playing)
        return;
    const double len = length();
    m_time += static_cast<double>(unscaled_delta) * std::max(0.0f, playback_speed);
    if (m_time < len)
        return;
    // A clip of length 0 ends even when looping, since fmod by zero gives NaN. Otherwise the
    // overshoot is kept: at length 4, a time of 4.5 becomes 0.5.
    if (loop && len > 0.0) {
        m_time = std::fmod(m_time, len);
    } else {
        m_time = len;
        m_playing = false;
        m_at_end = true;
    }
    // Raised after the state is settled, so a handler that calls play() on an ended video restarts
    // it from 0.
    finished.invoke();
}

} // namespace engine
