/*
 * Steps the scaled and unscaled clocks once per frame and forwards game code's static calls to the
 * current engine's clock.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {

void TimeState::advance(double unscaled)
{
    if (unscaled < 0.0)
        unscaled = 0.0;
    m_unscaled_delta = static_cast<float>(unscaled);
    m_unscaled_now += unscaled;
    // At scale 0.5 a frame of 0.02 seconds adds 0.01 to game time; at scale 0 it adds nothing.
    m_delta = static_cast<float>(unscaled * m_scale);
    m_now += m_delta;
    ++m_frame_count;
}

void Time::set_scale(float scale) { Engine::current().time().set_scale(scale); }
double Time::unscaled_now() { return Engine::current().time().unscaled_now(); }
float Time::unscaled_delta() { return Engine::current().time().unscaled_delta(); }
uint64_t Time::frame_count() { return Engine::current().time().frame_count(); }
float Time::fixed_delta() { return Engine::current().time().fixed_delta(); }

} // namespace engine
