/*
 * Keeps a clock for each named clip and lets one of them run at a time. The content list is copied
 * into playback states on lookup, playing a name points `m_last` at its state, and the media tick
 * advances that state until it wraps or ends. A separate registry at the end maps component types
 * to functions that report the clip names they use.
 */
#include "engine/media/animation.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

ENGINE_REGISTER(AnimationClipInfo, "AnimationClip")
{
    r.field("name", &AnimationClipInfo::name);
    r.field("length", &AnimationClipInfo::length);
    r.field("loop", &AnimationClipInfo::loop);
}

ENGINE_REGISTER(Animation, "Animation")
{
    r.field("clips", &Animation::clips);
    r.field("clip", &Animation::clip);
    r.field("play_automatically", &Animation::play_automatically);
    r.method("play", static_cast<bool (Animation::*)(std::string_view)>(&Animation::play));
    r.method("stop", &Animation::stop);
}

void Animation::build_states()
{
    // The clip list may grow after creation (code that sets it up); every clip
    // gets its state the first time it is looked up. Lists are a few clips long.
    if (m_states.size() == clips.size())
        return;
    for (auto& c : clips) {
        bool known = false;
        for (auto& s : m_states)
            known = known || s.name == c.name;
        // Length and loop are copied, so later edits to a known clip's entry do not reach its
        // state. Of two clips with one name the first wins.
        if (!known)
            m_states.push_back({c.name, c.length, c.loop});
    }
}

void Animation::on_create()
{
    MediaSystem::get().track(*this);
    build_states();
}

void Animation::on_enable()
{
    // A clip that was still playing when the component went off goes on from its old time; a
    // finished one starts again.
    if (play_automatically && !clip.empty() && !is_playing())
        play(clip);
}

AnimationState* Animation::state(std::string_view name)
{
    build_states();
    for (auto& s : m_states)
        if (s.name == name)
            return &s;
    return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const
{
    // The lookup may append missing states, hence the cast. Appending to the deque leaves pointers
    // already handed out valid.
    return const_cast<Animation*>(this)->state(name);
}

bool Animation::play(std::string_view name)
{
    AnimationState* target = state(name);
    if (!target) {
        Log::warning(describe() + ": no animation clip '" + std::string(name) + "'");
        return false;
    }
    // The others keep their time for now; it is reset when they are next played.
    for (auto& s : m_states)
        if (&s != target)
            s.playing = false;
    if (!target->playing) {
        target->time = 0.0f;
        target->playing = true;
    }
    m_last = target;
    return true;
}

bool Animation::play()
{
    if (clip.empty()) {
        Log::warning(describe() + ": play without a default clip");
        return false;
    }
    return play(clip);
}

void Animation::stop()
{
    m_last = nullptr;
    for (auto& s : m_states) {
        s.playing = false;
        s.time = 0.0f;
    }
}

bool Animation::is_playing() const
{
    for (auto& s : m_states)
        if (s.playing)
            return true;
    return false;
}

bool Animation::is_playing(std::string_view name) const
{
    const AnimationState* s = state(name);
    return s && s->playing;
}

float Animation::clip_length(std::string_view name) const
{
    const AnimationState* s = state(name);
    if (!s) {
        Log::warning(describe() + ": no animation clip '" + std::string(name) + "'");
        return 0.0f;
    }
    return s->length;
}

bool Animation::set_speed(std::string_view name, float speed)
{
    AnimationState* s = state(name);
    if (!s) {
        Log::warning(describe() + ": no animation clip '" + std::string(name) + "'");
        return false;
    }
    s->speed = speed;
    return true;
}

std::string Animation::playing_clip() const
{
    for (auto& s : m_states)
        if (s.playing)
            return s.name;
    return {};
}

void Animation::media_tick(float scaled_delta, float)
{
    // `play` stops every other clip, so the one it started last is the only one
    // that can be playing.
    AnimationState* s = m_last;
    if (!s || !s->playing)
        return;
    s->time += scaled_delta * (std::isnan(s->speed) ? 0.0f : std::max(0.0f, s->speed));
    if (s->time < s->length)
        return;
    if (s->loop && s->length > 0.0f) {
        // Keeps the overshoot: 0.9 s plus a 0.25 s step in a 1 s clip gives 0.15 s.
        s->time = std::fmod(s->time, s->length);
    } else {
        // A looping clip of length 0 lands here too, as a remainder by 0 would be NaN. `m_last`
        // stays set, so the finished clip can still be reported.
        s->time = std::max(0.0f, s->length);
        s->playing = false;
    }
}

} // namespace engine

namespace engine {

namespace {

std::map<std::type_index, ClipUseLister>& clip_use_listers()
{
    // Built on the first call, so registering during static initialisation works whatever order
    // the files are initialised in.
    static std::map<std::type_index, ClipUseLister> listers;
    return listers;
}

} // namespace

// A second registration for the same type replaces the first.
void register_clip_uses(std::type_index component, ClipUseLister lister) { clip_use_listers()[component] = std::move(lister); }

void list_clip_uses(const Component& component, std::vector<ClipUse>& uses)
{
    auto& listers = clip_use_listers();
    // Matches the exact runtime type; a lister registered for a base class is not found.
    if (auto it = listers.find(std::type_index(typeid(component))); it != listers.end())
        it->second(component, uses);
}

} // namespace engine
