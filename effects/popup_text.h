#pragma once
// A message that fades in on a text label, holds, and fades out again: the
// "Ouch!" and "You have died!" of the health panel. The label is the text on the
// same object. `Popup(text, time, delay)` fades the label's alpha from 0 to 1 over
// `time` seconds of game time, holds `delay` seconds, then fades it back to 0 over
// `time` seconds; the colour's red, green and blue are left alone. A call while a
// message is showing clears the label at once and starts over from alpha 0.
//
// Each fade step adds (or takes) frame time / `time`, so alpha may overshoot by the
// last step: slightly above 1 after the fade-in (reset to exactly 1 before the
// fade-out) and slightly below 0 at the end. A `time` of 0 or less makes that fade
// a jump (alpha 1, or 0) instead of a division by zero that would leave the alpha
// infinite or not a number, or, for a negative time, fade for ever.
//
// Content: {"type": "PopupText"} next to a {"type": "Text"}.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <string>

namespace engine {
class Text;
}

class PopupText final : public engine::Behaviour {
public:
    // The popup created last; the health panel shows its messages through it.
    static engine::Ref<PopupText> Instance;

    engine::Ref<engine::Text> popupText;        // the label on this object, taken when created
    engine::RoutineHandle PopupTextCoroutine;   // the fade running now (stale once it ends)
    bool CoroutineRun = false;                  // true while a fade runs

    void on_create() override;

    void Popup(std::string textString, float time, float delay);

private:
    engine::Routine fade(std::string textString, float time, float delay);
};
