#include "engine/kit/interval_sound.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/kit/character_damage.h"
#include "engine/media/audio.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

ENGINE_REGISTER(IntervalSound, "IntervalSound")
{
    r.field("clips", &IntervalSound::clips);
    r.field("min_interval", &IntervalSound::min_interval);
    r.field("max_interval", &IntervalSound::max_interval);
    r.field("volume_scale", &IntervalSound::volume_scale);
    r.field("seed", &IntervalSound::seed);
}

float IntervalSound::draw_wait()
{
    const float low = std::isfinite(min_interval) ? std::max(min_interval, 0.1f) : 10.0f;
    const float high = std::isfinite(max_interval) ? std::max(max_interval, low) : low;
    return std::uniform_real_distribution<float>(low, high)(m_random);
}

void IntervalSound::on_first_frame()
{
    m_random.seed(static_cast<uint32_t>(std::hash<std::string>{}(game_object().name())) ^ static_cast<uint32_t>(seed) ^ 0x5eedu);
    // The first frame's own time counts toward the first wait, as it does for every
    // wait after it: the sound comes in the first frame at which the game time since
    // this frame began reaches the wait.
    wait_for(draw_wait() - Engine::current().time().delta());
}

void IntervalSound::wait_for(float seconds)
{
    seconds = std::max(seconds, 0.0f);
    m_due = Engine::current().time().now() + seconds;
    m_waiting = true;
    m_holding = false;
    invoke<&IntervalSound::Call>(seconds);
}

float IntervalSound::time_to_next() const
{
    if (m_holding)
        return m_held;
    if (!m_waiting)
        return 0.0f;
    return static_cast<float>(std::max(m_due - Engine::current().time().now(), 0.0));
}

void IntervalSound::on_disable()
{
    // Delayed calls run on a disabled component: the wait is taken off and held.
    if (!m_waiting)
        return;
    m_held = time_to_next();
    m_holding = true;
    m_waiting = false;
    cancel_invoke<&IntervalSound::Call>();
}

void IntervalSound::on_enable()
{
    if (m_holding)
        wait_for(m_held);
}

void IntervalSound::Call()
{
    m_waiting = false;
    wait_for(draw_wait());
    if (const auto* damage = get_component<CharacterDamage>(); damage && damage->is_dead())
        return;
    std::vector<AudioClip*> usable;
    for (const auto& c : clips)
        if (AudioClip* clip = c.get())
            usable.push_back(clip);
    auto* source = get_component<AudioSource>();
    if (usable.empty() || !source || !source->is_active_and_enabled())
        return;
    AudioClip* pick = usable[std::uniform_int_distribution<size_t>(0, usable.size() - 1)(m_random)];
    source->play_one_shot(pick, volume_scale);
    ++m_played;
}

} // namespace engine
