#pragma once
// What the player's keys and mouse buttons do: each action has up to two bindings
// (a primary and a secondary key or mouse button), which the player rebinds on the
// controls page. DeviceInput (device_input.h) turns a held binding into its action:
// the movement and look actions drive the kit's axes, the others hold the kit's
// buttons of the same names ("Fire", "Aim", "Reload", "Pause", "Zoom In", "Zoom Out").
//
//     Bindings b = Bindings::defaults();
//     b.bind(Action::Fire, 0, Key::Space);   // Space fires; it leaves any action it had
//     for (Action a : b.actions_of(Key::Space)) ...
//
// A key belongs to one action at most: binding it takes it from wherever it was.
// Escape and Tab are the menus' and the pointer's and are never bound.
//
// Stored form: one text per action, the slots' key names joined by a comma ("W,Up";
// "" for none, ",Up" for a free primary). Key names are `key_name`'s ("W", "Space",
// "Mouse Left", "Wheel Up").

#include "engine/core/input.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Action : uint8_t {
    MoveForward,
    MoveBack,
    MoveLeft,
    MoveRight,
    LookUp,
    LookDown,
    LookLeft,
    LookRight,
    Fire,
    Aim,
    Reload,
    Pause,
    ZoomIn,
    ZoomOut,
    Count
};

inline constexpr size_t action_count = static_cast<size_t>(Action::Count);
inline constexpr int binding_slots = 2;

// What the controls page shows ("Move forward").
std::string_view action_label(Action action);
// The stable name used in the stored key ("move_forward").
std::string_view action_id(Action action);
// The kit's button an action holds; empty for the movement and look actions.
std::string_view action_button(Action action);

// "W", "Space", "Mouse Left"; "" for Key::None.
std::string_view key_name(Key key);
// The key of a name `key_name` gives; nullopt for any other text.
std::optional<Key> key_from_name(std::string_view name);
// Whether a player may bind the key (not None, Escape, Tab or Count).
bool bindable(Key key);

class Bindings {
public:
    // W A S D and the arrows move, the mouse buttons fire (left) and aim (right), R
    // reloads, P pauses, the wheel turns the zoom dial; the look keys are free (the
    // mouse looks).
    static Bindings defaults();

    Key key(Action action, int slot) const;
    // Binds `key` to the slot, taking it from any other slot that has it. A key that
    // cannot be bound is refused (false, nothing changes); Key::None clears the slot.
    bool bind(Action action, int slot, Key key);
    // The actions a key is bound to (none or one).
    std::vector<Action> actions_of(Key key) const;

    // "W,Up".
    std::string stored_form(Action action) const;
    // Reads `stored_form`'s text into the action's slots. Text that is not two known
    // key names is refused with the reason in `error` (the action keeps its keys).
    bool load(Action action, std::string_view text, std::string& error);

    bool operator==(const Bindings&) const = default;

private:
    std::array<std::array<Key, binding_slots>, action_count> m_keys{};
};

} // namespace engine
