#pragma once
// The animator: a state machine of named states on one layer (layer 0). A state
// plays for its length (by game time times `speed`), then loops, moves on to its
// `next` state, or holds at its end. Triggers move between states along the
// transitions that name them; a trigger that no transition of the current state
// takes stays set until one does or it is reset.
//
// Content:
//   {"type": "Animator", "default_state": "Idle",
//    "states": [{"name": "Idle", "length": 1, "loop": true},
//               {"name": "InfoStats", "length": 2, "next": "Idle"}],
//    "transitions": [{"from": "", "trigger": "Attack", "to": "Attack"}]}
// A transition with an empty "from" leaves any state.

#include "engine/core/component.h"
#include "engine/media/media_system.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorState {
    std::string name;
    // Seconds at speed 1; must be above 0.
    float length = 1.0f;
    bool loop = false;
    // The state that follows when a state that does not loop ends; empty: hold.
    std::string next;
};

struct AnimatorTransition {
    // The state it leaves; empty for any state.
    std::string from;
    std::string trigger;
    std::string to;
};

// What `current_state` reports.
struct AnimatorStateInfo {
    std::string name;
    // Seconds of the state at speed 1; 0 when the animator has no state.
    float length = 0.0f;
    // Time into the state divided by its length (1 and above once it has ended or
    // looped).
    float normalized_time = 0.0f;
    bool is_name(std::string_view n) const { return name == n; }
};

class Animator final : public Behaviour, public internal::MediaTicker {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // The state entered when the animator starts; empty for the first of `states`.
    std::string default_state;
    float speed = 1.0f;

    // Enters a state from its start. False (with a warning) for an unknown name.
    bool play(std::string_view state);
    void set_trigger(std::string_view trigger);
    void reset_trigger(std::string_view trigger);
    bool is_trigger_set(std::string_view trigger) const;
    // The state of a layer; only layer 0 exists (others report an empty state).
    AnimatorStateInfo current_state(int layer = 0) const;

    void on_create() override;
    void media_tick(float scaled_delta, float unscaled_delta) override;

private:
    const AnimatorState* find(std::string_view name) const;
    // The current state, found by name (its place in `states` remembered for the
    // next frame's tick); null when there is none.
    const AnimatorState* current() const;
    void enter(const AnimatorState& state);
    // Enters the default state unless a state was entered already (states given in
    // code after creation start at the first tick).
    void enter_default();
    void take_transitions();

    // The current state by name: `states` is content and may be replaced, so no
    // pointer into it is kept.
    std::string m_current_name;
    mutable size_t m_current_index = 0; // where m_current_name was last found in `states`
    float m_time = 0.0f;
    std::vector<std::string> m_triggers;
    bool m_entered = false;
};

} // namespace engine
