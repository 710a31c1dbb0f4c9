#pragma once
// Game time. Everything a game waits on (delayed calls, routine waits, agents,
// physics) runs on scaled time, which stops while the time scale is 0. Unscaled time
// keeps going for video, adverts and the desktop loop.

#include <cstdint>

namespace engine {

class TimeState {
public:
    // Seconds of game time since the engine started.
    double now() const { return m_now; }
    // Game seconds of the current frame (frame time times the scale).
    float delta() const { return m_delta; }
    float scale() const { return m_scale; }
    // Negative scales are treated as 0.
    void set_scale(float scale) { m_scale = scale > 0.0f ? scale : 0.0f; }
    double unscaled_now() const { return m_unscaled_now; }
    float unscaled_delta() const { return m_unscaled_delta; }
    // Frames begun since the engine started; the first frame is 1.
    uint64_t frame_count() const { return m_frame_count; }
    // The physics step, in game seconds.
    float fixed_delta() const { return m_fixed_delta; }
    void set_fixed_delta(float seconds) { m_fixed_delta = seconds > 0.0f ? seconds : m_fixed_delta; }

    // Whether the engine is inside a physics step (frame time is the fixed step).
    bool in_physics() const { return m_in_physics; }

    // Engine only: begins a frame of `unscaled` real seconds.
    void advance(double unscaled);
    void set_in_physics(bool in_physics) { m_in_physics = in_physics; }

private:
    double m_now = 0.0;
    float m_delta = 0.0f;
    float m_scale = 1.0f;
    double m_unscaled_now = 0.0;
    float m_unscaled_delta = 0.0f;
    uint64_t m_frame_count = 0;
    float m_fixed_delta = 0.02f;
    bool m_in_physics = false;
};

namespace internal {
// The running engine's time, set by the engine; read on every frame by game code.
inline TimeState* current_time = nullptr;
} // namespace internal

// The current engine's time, for game code (`Time::delta()`).
struct Time {
    static double now() { return internal::current_time->now(); }
    // Inside a physics step this is the fixed step, as physics code expects.
    static float delta()
    {
        const TimeState* t = internal::current_time;
        return t->in_physics() ? t->fixed_delta() : t->delta();
    }
    static float scale() { return internal::current_time->scale(); }
    static void set_scale(float scale);
    static double unscaled_now();
    static float unscaled_delta();
    static uint64_t frame_count();
    static float fixed_delta();
};

} // namespace engine
