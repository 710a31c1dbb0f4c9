#pragma once
// Types a text out letter by letter into the `Text` label on its object (or
// `target`), at `characters_per_second`. `set_text` gives the full text; `start`
// empties the label and types from the first character (again, when it runs
// already); `finish` shows the whole text at once.
//
// Typing goes by unscaled time, so a text typed on a menu that has stopped the game
// clock still appears. Characters are whole UTF-8 code points.

#include "engine/core/component.h"
#include "engine/core/event.h"

#include <string>

namespace engine {

class Text;

class Typewriter final : public Behaviour {
public:
    float characters_per_second = 30.0f;
    // Types `text` when the component first runs.
    bool start_on_first_frame = false;
    // Where the letters go; the Text on the same object when unset.
    Ref<Text> target;
    // Raised once the last character has been typed.
    Event finished;

    void set_text(std::string text);
    const std::string& text() const { return m_text; }
    void start();
    void finish();
    bool is_typing() const { return m_typing; }
    // Code points shown so far.
    size_t shown_characters() const { return m_shown; }
    // What the label shows now.
    std::string shown_text() const;

    void on_first_frame() override;
    void on_frame() override;

private:
    Text* label() const;
    void show();

    std::string m_text;
    size_t m_total = 0; // code points in m_text
    size_t m_shown = 0;
    double m_elapsed = 0.0;
    bool m_typing = false;
};

} // namespace engine
