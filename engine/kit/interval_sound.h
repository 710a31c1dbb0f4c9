#pragma once
// A sound now and then: plays one of `clips` on the object's AudioSource after a
// random wait of `min_interval` to `max_interval` seconds of game time, again and
// again (an animal's call, a bird in the trees). The first wait is drawn the same
// way, so a herd that appears at once does not call at once. Clips are taken in
// random order; the waits and picks come from the component's own random source
// (seeded by `seed` and the object's name), never the game's, so adding a sound
// changes nothing else a seeded run does. A character that has died
// (CharacterDamage on the object) calls no more.
//
//   {"type": "IntervalSound", "clips": [{"asset": "Audio/Animals/Stag"}],
//    "min_interval": 6, "max_interval": 15}

#include "engine/core/component.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

class AudioClip;

class IntervalSound final : public Behaviour {
public:
    // May be empty (then it stays quiet); empty entries are skipped.
    std::vector<Ref<AudioClip>> clips;
    float min_interval = 8.0f;  // seconds of game time
    float max_interval = 20.0f; // seconds of game time; below `min_interval` counts as it
    float volume_scale = 1.0f;
    int seed = 0;

    // Seconds of game time until the next sound; while the component is off, what
    // was left when it went off (the wait is held, not run down).
    float time_to_next() const;
    int played() const { return m_played; }

    void on_first_frame() override;
    void on_enable() override;
    void on_disable() override;
    // The timer: plays a sound and waits again (a delayed call, so a herd's callers
    // cost no frame work between their sounds).
    void Call();

private:
    float draw_wait();
    void wait_for(float seconds);

    std::minstd_rand m_random;
    bool m_waiting = false; // a call is scheduled, due at m_due (game time)
    double m_due = 0.0;
    bool m_holding = false; // switched off while waiting, with m_held seconds left
    float m_held = 0.0f;
    int m_played = 0;
};

} // namespace engine
