/*
 * Keeps the keys bound to the actions and converts them to and from text. Two constant tables,
 * read by enum value, supply the names. After defaults has filled the slots directly, changes go
 * through bind, which keeps a key in one slot at most; load parses a whole text first and then
 * applies it through bind.
 */
#include "engine/input/bindings.h"

#include <utility>

namespace engine {

namespace {

struct ActionInfo {
    const char* label;
    const char* id;
    const char* button; // "" for axes
};

// Rows stand in the order of Action, because info picks a row by the enum's value; a new action
// needs its row at the same position.
constexpr std::array<ActionInfo, action_count> actions{{
    {"Move forward", "move_forward", ""},
    {"Move back", "move_back", ""},
    {"Move left", "move_left", ""},
    {"Move right", "move_right", ""},
    {"Look up", "look_up", ""},
    {"Look down", "look_down", ""},
    {"Look left", "look_left", ""},
    {"Look right", "look_right", ""},
    {"Fire", "fire", "Fire"},
    {"Aim", "aim", "Aim"},
    {"Reload", "reload", "Reload"},
    {"Pause", "pause", "Pause"},
    {"Zoom dial up", "zoom_in", "Zoom In"},
    {"Zoom dial down", "zoom_out", "Zoom Out"},
}};

// The order matters: key_name reads by position without comparing the Key in the row, while
// key_from_name returns that Key. A row out of place would make stored text load as another key.
constexpr std::array<std::pair<Key, const char*>, static_cast<size_t>(Key::Count)> key_names{{
    {Key::None, ""},        {Key::Escape, "Escape"}, {Key::Space, "Space"},   {Key::Enter, "Enter"},
    {Key::Tab, "Tab"},      {Key::Shift, "Shift"},   {Key::W, "W"},           {Key::A, "A"},
    {Key::S, "S"},          {Key::D, "D"},           {Key::Q, "Q"},           {Key::E, "E"},
    {Key::R, "R"},          {Key::F, "F"},           {Key::P, "P"},           {Key::Left, "Left"},
    {Key::Right, "Right"},  {Key::Up, "Up"},         {Key::Down, "Down"},     {Key::Mouse0, "Mouse Left"},
    {Key::Mouse1, "Mouse Right"}, {Key::B, "B"},     {Key::C, "C"},           {Key::G, "G"},
    {Key::H, "H"},          {Key::I, "I"},           {Key::J, "J"},           {Key::K, "K"},
    {Key::L, "L"},          {Key::M, "M"},           {Key::N, "N"},           {Key::O, "O"},
    {Key::T, "T"},          {Key::U, "U"},           {Key::V, "V"},           {Key::X, "X"},
    {Key::Y, "Y"},          {Key::Z, "Z"},           {Key::Num0, "0"},        {Key::Num1, "1"},
    {Key::Num2, "2"},       {Key::Num3, "3"},        {Key::Num4, "4"},        {Key::Num5, "5"},
    {Key::Num6, "6"},       {Key::Num7, "7"},        {Key::Num8, "8"},        {Key::Num9, "9"},
    {Key::Ctrl, "Ctrl"},    {Key::Alt, "Alt"},       {Key::Backspace, "Backspace"}, {Key::Mouse2, "Mouse Middle"},
    {Key::Mouse3, "Mouse Back"}, {Key::Mouse4, "Mouse Forward"}, {Key::WheelUp, "Wheel Up"}, {Key::WheelDown, "Wheel Down"},
}};

const ActionInfo& info(Action a) { return actions[static_cast<size_t>(a)]; }

} // namespace

std::string_view action_label(Action action) { return action < Action::Count ? info(action).label : ""; }
std::string_view action_id(Action action) { return action < Action::Count ? info(action).id : ""; }
std::string_view action_button(Action action) { return action < Action::Count ? info(action).button : ""; }

std::string_view key_name(Key key)
{
    const size_t i = static_cast<size_t>(key);
    return i < key_names.size() ? key_names[i].second : "";
}

std::optional<Key> key_from_name(std::string_view name)
{
    // An exact, case-sensitive match. None is skipped so that an empty text gives nullopt and not
    // a key.
    for (const auto& [key, text] : key_names)
        if (key != Key::None && name == text)
            return key;
    return std::nullopt;
}

bool bindable(Key key) { return key != Key::None && key != Key::Escape && key != Key::Tab && key < Key::Count; }

Bindings Bindings::defaults()
{
    Bindings b;
    // Writes both slots without bind's search for duplicates, so a key must not be listed twice
    // below. Actions not listed keep free slots.
    auto set = [&](Action a, Key primary, Key secondary) { b.m_keys[static_cast<size_t>(a)] = {primary, secondary}; };
    set(Action::MoveForward, Key::W, Key::Up);
    set(Action::MoveBack, Key::S, Key::Down);
    set(Action::MoveLeft, Key::A, Key::Left);
    set(Action::MoveRight, Key::D, Key::Right);
    set(Action::Fire, Key::Mouse0, Key::None);
    set(Action::Aim, Key::Mouse1, Key::None);
    set(Action::Reload, Key::R, Key::None);
    set(Action::Pause, Key::P, Key::None);
    set(Action::ZoomIn, Key::WheelUp, Key::None);
    set(Action::ZoomOut, Key::WheelDown, Key::None);
    return b;
}

Key Bindings::key(Action action, int slot) const
{
    if (action >= Action::Count || slot < 0 || slot >= binding_slots)
        return Key::None;
    return m_keys[static_cast<size_t>(action)][static_cast<size_t>(slot)];
}

// Checks everything before it changes anything. The key is cleared from all slots, this action's
// own included, and then written: with W and Up on MoveForward, binding Up to slot 0 leaves slot 1
// free.
bool Bindings::bind(Action action, int slot, Key key)
{
    if (action >= Action::Count || slot < 0 || slot >= binding_slots || (key != Key::None && !bindable(key)))
        return false;
    if (key != Key::None)
        for (auto& slots : m_keys)
            for (Key& k : slots)
                if (k == key)
                    k = Key::None;
    m_keys[static_cast<size_t>(action)][static_cast<size_t>(slot)] = key;
    return true;
}

std::vector<Action> Bindings::actions_of(Key key) const
{
    std::vector<Action> found;
    if (key == Key::None)
        return found;
    for (size_t a = 0; a < action_count; ++a)
        for (Key k : m_keys[a])
            if (k == key) {
                found.push_back(static_cast<Action>(a));
                // One entry per action, even if both slots held the key.
                break;
            }
    return found;
}

std::string Bindings::stored_form(Action action) const
{
    // A free slot gives an empty name, so an action without keys is stored as a lone comma, which
    // load reads back as two free slots.
    return std::string(key_name(key(action, 0))) + "," + std::string(key_name(key(action, 1)));
}

bool Bindings::load(Action action, std::string_view text, std::string& error)
{
    if (action >= Action::Count) {
        error = "no such action";
        return false;
    }
    std::array<Key, binding_slots> read{Key::None, Key::None};
    size_t slot = 0;
    size_t start = 0;
    // For "W,Up" the first pass reads W and moves start to 2; the second reads Up, finds no comma
    // and ends. An empty or absent part leaves its slot at None, and a third part is refused even
    // if empty.
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (slot >= read.size()) {
            error = "'" + std::string(text) + "' names more than " + std::to_string(binding_slots) + " keys";
            return false;
        }
        if (!part.empty()) {
            const auto key = key_from_name(part);
            if (!key || !bindable(*key)) {
                error = "'" + std::string(part) + "' is not a key that can be bound";
                return false;
            }
            read[slot] = *key;
        }
        ++slot;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Reached only when the whole text is valid, so a refusal changes nothing. bind also takes the
    // keys from other actions: of two actions loaded with the same key the later one keeps it, and
    // "W,W" ends with W in slot 1 only.
    for (int s = 0; s < binding_slots; ++s)
        bind(action, s, read[static_cast<size_t>(s)]);
    return true;
}

} // namespace engine
