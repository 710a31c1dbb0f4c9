#pragma once
// Video: clips (data assets with a length) and the player component.
//
// A playing video advances by unscaled time: a film runs at its own pace, so a
// loading or splash video keeps playing while the game clock is slowed or stopped
// (menus set the time scale to 0). `playback_speed` scales that pace.
//
// Content:
//   resources/Video/Splash.json  {"asset": "VideoClip", "fields": {"length": 4.0}}
//   {"type": "VideoPlayer", "clip": {"asset": "Video/Splash"}, "loop": false}

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/media/media_system.h"

#include <string>

namespace engine {

class VideoClip final : public Asset {
public:
    // Seconds of film at speed 1.
    float length = 0.0f;
    // The film file, relative to the content folder (the desktop front end reads it).
    std::string file;
};

class VideoPlayer final : public Behaviour, public internal::MediaTicker {
public:
    Ref<VideoClip> clip;
    bool play_on_awake = false;
    bool loop = false;
    float playback_speed = 1.0f;
    // Raised when a video that does not loop reaches its end, and at each wrap of
    // one that does.
    Event finished;

    // Starts or resumes playback (a stopped or finished video starts from 0). A
    // player without a clip logs a warning and does nothing.
    void play();
    void pause();
    // Stops and rewinds to 0.
    void stop();
    bool is_playing() const { return m_playing; }
    // Seconds into the clip, in [0, length].
    double time() const { return m_time; }
    void set_time(double seconds);
    // The clip's length; 0 without a clip.
    double length() const;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void media_tick(float scaled_delta, float unscaled_delta) override;

private:
    bool m_playing = false;
    bool m_at_end = false;
    double m_time = 0.0;
};

} // namespace engine
