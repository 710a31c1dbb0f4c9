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
    m_wait = draw_wait();
}

void IntervalSound::on_frame()
{
    m_wait -= Engine::current().time().delta();
    if (m_wait > 0.0f)
        return;
    m_wait = draw_wait();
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
