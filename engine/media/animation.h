#pragma once
// Legacy animation: a component holding named clips, one of which plays at a time.
// Clip time advances by game time times the clip's speed, so animations freeze at
// time scale 0. Switching the component off freezes the pose where it is.
//
// Content:
//   {"type": "Animation", "clip": "Walk", "play_automatically": true,
//    "clips": [{"name": "Walk", "length": 1.0, "loop": true},
//              {"name": "Death", "length": 2.5}]}

#include "engine/core/component.h"
#include "engine/media/media_system.h"

#include <deque>
#include <functional>
#include <string>
#include <typeindex>
#include <string_view>
#include <vector>

namespace engine {

// One clip as content describes it.
struct AnimationClipInfo {
    std::string name;
    // Seconds at speed 1; must be above 0.
    float length = 1.0f;
    // Loops at the end; otherwise it stops there, holding its last pose.
    bool loop = false;
};

// The playback state of one clip.
struct AnimationState {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    // Multiplies game time; 0 holds the pose, negative values are treated as 0.
    float speed = 1.0f;
    // Seconds into the clip.
    float time = 0.0f;
    // Set by `play` (on this clip only) and cleared by `stop`, another `play` or a
    // clip that does not loop reaching its end; read it, do not set it.
    bool playing = false;
};

class Animation final : public Behaviour, public internal::MediaTicker {
public:
    std::vector<AnimationClipInfo> clips;
    // The default clip, played by `play()` and, with `play_automatically`, when the
    // component is enabled. May be empty.
    std::string clip;
    bool play_automatically = false;

    // Plays the clip from its start, stopping the others; a clip that already plays
    // goes on where it is. False (with a warning) for an unknown name.
    bool play(std::string_view name);
    bool play();
    void stop();
    bool is_playing() const;
    bool is_playing(std::string_view name) const;
    // The state of a clip by name; null when there is no such clip. The state stays
    // valid as long as the component lives.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    // Length of a clip in seconds; 0 (with a warning) for an unknown name.
    float clip_length(std::string_view name) const;
    // Sets a clip's speed; false (with a warning) for an unknown name.
    bool set_speed(std::string_view name, float speed);
    // The clip playing now; empty when none plays.
    std::string playing_clip() const;
    // The state of the clip played last, playing or finished (a clip that does not
    // loop holds its end); null before the first play and after `stop`.
    const AnimationState* last_played() const { return m_last; }

    void on_create() override;
    void on_enable() override;
    void media_tick(float scaled_delta, float unscaled_delta) override;

private:
    void build_states();
    std::deque<AnimationState> m_states; // a deque: states never move
    AnimationState* m_last = nullptr;
};

class Animator;

// A clip that a component's content fields name for its object to play, for the
// content check (`hunt content check` reports the ones the object cannot play).
struct ClipUse {
    // "AnimalController.Death", the field naming the clip.
    std::string field;
    // The clip; an empty name is not checked.
    std::string clip;
    // The component the clip is played on: it must have a clip (`animation`) or a
    // state (`animator`) of this name. Either may be null; when both are, the clip
    // is only named, and it is enough that anything animating the object (an
    // Animation clip, an Animator state, a clip of its model) has it.
    const Animation* animation = nullptr;
    const Animator* animator = nullptr;
};

// Game components that name clips register how to list them, once per type.
using ClipUseLister = std::function<void(const Component& component, std::vector<ClipUse>& uses)>;
void register_clip_uses(std::type_index component, ClipUseLister lister);
// Every clip the component names; nothing for types that registered no lister.
void list_clip_uses(const Component& component, std::vector<ClipUse>& uses);

} // namespace engine
