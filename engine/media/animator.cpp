/*
 * Runs a state machine that holds its current state by name, with a clock that returns to 0 on
 * each entry. A tick enters the default state if nothing was entered yet, takes a transition whose
 * trigger is set, then advances the clock and follows `next` when a state ends. Triggers are
 * stored until a transition uses them up, so one that fits nothing yet can still fire later.
 */
#include "engine/media/animator.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(AnimatorState, "AnimatorState")
{
    r.field("name", &AnimatorState::name);
    r.field("length", &AnimatorState::length);
    r.field("loop", &AnimatorState::loop);
    r.field("next", &AnimatorState::next);
}

ENGINE_REGISTER(AnimatorTransition, "AnimatorTransition")
{
    r.field("from", &AnimatorTransition::from);
    r.field("trigger", &AnimatorTransition::trigger);
    r.field("to", &AnimatorTransition::to);
}

ENGINE_REGISTER(Animator, "Animator")
{
    r.field("states", &Animator::states);
    r.field("transitions", &Animator::transitions);
    r.field("default_state", &Animator::default_state);
    r.field("speed", &Animator::speed);
    r.method("play", &Animator::play);
    r.method("set_trigger", &Animator::set_trigger);
    r.method("reset_trigger", &Animator::reset_trigger);
}

const AnimatorState* Animator::find(std::string_view name) const
{
    for (auto& s : states)
        if (s.name == name)
            return &s;
    return nullptr;
}

const AnimatorState* Animator::current() const
{
    if (m_current_name.empty())
        return nullptr;
    // Every animal's animator asks each frame: the place found last time is tried first.
    if (m_current_index < states.size() && states[m_current_index].name == m_current_name)
        return &states[m_current_index];
    // Reached when `states` was reordered or replaced: the name decides, the index is only a hint.
    // Null if the state is gone.
    const AnimatorState* s = find(m_current_name);
    if (s)
        m_current_index = static_cast<size_t>(s - states.data());
    return s;
}

void Animator::enter(const AnimatorState& state)
{
    m_current_name = state.name;
    if (&state >= states.data() && &state < states.data() + states.size())
        m_current_index = static_cast<size_t>(&state - states.data());
    m_time = 0.0f;
    m_entered = true;
}

void Animator::on_create()
{
    MediaSystem::get().track(*this);
    enter_default();
}

void Animator::enter_default()
{
    // `m_entered` stays false while there is no state to enter, so the next tick tries again. A
    // state already chosen by `play` is not overridden.
    if (m_entered)
        return;
    const AnimatorState* start = default_state.empty() ? (states.empty() ? nullptr : &states.front()) : find(default_state);
    if (!start && !default_state.empty())
        Log::warning(describe() + ": no animator state '" + default_state + "'");
    if (start)
        enter(*start);
}

bool Animator::play(std::string_view name)
{
    const AnimatorState* s = find(name);
    if (!s) {
        Log::warning(describe() + ": no animator state '" + std::string(name) + "'");
        return false;
    }
    enter(*s);
    return true;
}

void Animator::set_trigger(std::string_view trigger)
{
    // Setting a trigger twice before it is taken counts once.
    if (!is_trigger_set(trigger))
        m_triggers.emplace_back(trigger);
    // An inactive animator only stores the trigger; a later tick takes it up.
    if (is_active_and_enabled())
        take_transitions();
}

void Animator::reset_trigger(std::string_view trigger)
{
    std::erase(m_triggers, std::string(trigger));
}

bool Animator::is_trigger_set(std::string_view trigger) const
{
    return std::find(m_triggers.begin(), m_triggers.end(), trigger) != m_triggers.end();
}

// Takes at most one transition per call, the first in list order that fits, so the order of
// `transitions` is their priority.
void Animator::take_transitions()
{
    if (m_triggers.empty())
        return; // every transition waits for a trigger (asked each frame, by every animal)
    for (auto& t : transitions) {
        if (!t.from.empty() && t.from != m_current_name)
            continue;
        if (!is_trigger_set(t.trigger))
            continue;
        const AnimatorState* to = find(t.to);
        // The trigger stays set in this case, and a later entry may still use it.
        if (!to) {
            Log::warning(describe() + ": transition to unknown state '" + t.to + "'");
            continue;
        }
        reset_trigger(t.trigger);
        enter(*to);
        return;
    }
}

AnimatorStateInfo Animator::current_state(int layer) const
{
    if (layer != 0)
        return {};
    const AnimatorState* s = current();
    if (!s)
        return {};
    // Time is not wrapped for loops: 2.5 s into a 1 s loop gives 2.5. A length of 0 reports 1
    // instead of dividing by it.
    return {s->name, s->length, s->length > 0.0f ? m_time / s->length : 1.0f};
}

void Animator::media_tick(float scaled_delta, float)
{
    enter_default();
    take_transitions();
    const AnimatorState* s = current();
    if (!s)
        return;
    m_time += scaled_delta * (std::isnan(speed) ? 0.0f : std::max(0.0f, speed));
    if (m_time < s->length || s->loop)
        return;
    // Without a `next` the state stays current and its clock runs on past the length.
    if (!s->next.empty()) {
        if (const AnimatorState* n = find(s->next)) {
            // The overshoot is dropped: a 2 s state that reaches 2.05 s starts the next one at 0.
            // Looking at the triggers again lets one that waited for the new state fire in the
            // same tick.
            enter(*n);
            take_transitions();
        } else {
            Log::warning(describe() + ": no animator state '" + s->next + "' after '" + s->name + "'");
            m_time = s->length;
        }
    }
}

} // namespace engine
