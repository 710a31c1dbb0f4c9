/*
 * Runs one text fade at a time as a coroutine on this component. Popup stops a fade that is still
 * going and starts the next, and the fade itself raises and lowers the flag that Popup tests.
 */
#include "effects/popup_text.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "state/game_log.h"

engine::Ref<PopupText> PopupText::Instance;
ENGINE_REGISTER(PopupText, "PopupText")
{
    r.static_field("Instance", PopupText::Instance);
}

void PopupText::on_create()
{
    // Each new popup replaces the previous one here, so the last created wins.
    Instance = this;
    popupText = get_component<engine::Text>();
}

void PopupText::Popup(std::string textString, float time, float delay)
{
    engine::Text* label = popupText.get();
    if (!label) {
        GameLog::error(*this, "no text label on this object; \"" + textString + "\" is not shown");
        return;
    }
    // Without the stop, two fades would change the same label's alpha in the same frames.
    if (CoroutineRun) {
        stop_routine(PopupTextCoroutine);
        label->set_text("");
    }
    PopupTextCoroutine = start_routine(fade(std::move(textString), time, delay));
}

// The text is taken by value so that the coroutine owns it across its waits; a reference could
// dangle once Popup has returned.
engine::Routine PopupText::fade(std::string textString, float time, float delay)
{
    CoroutineRun = true;
    // The label is re-read after every wait: it may have been destroyed meanwhile.
    auto label = [this]() -> engine::Text* { return popupText.get(); };
    auto set_alpha = [&](float a) {
        if (engine::Text* t = label())
            t->set_alpha(a);
    };
    auto alpha = [&] { return label() ? label()->alpha() : 0.0f; };

    if (engine::Text* t = label())
        t->set_text(textString);
    set_alpha(0.0f);
    if (time > 0.0f) {
        while (label() && alpha() < 1.0f) {
            // With a time of 0.5 and frames of 0.02 s each step adds 0.04, so the fade-in takes
            // about 25 frames.
            set_alpha(alpha() + engine::Time::delta() / time);
            co_await engine::next_frame();
        }
    } else {
        set_alpha(1.0f);
    }
    co_await engine::wait_seconds(delay);
    // Written again so that this message is what fades out, even if the label's text was changed
    // during the fade-in or the hold.
    if (engine::Text* t = label())
        t->set_text(textString);
    set_alpha(1.0f);
    if (time > 0.0f) {
        while (label() && alpha() > 0.0f) {
            set_alpha(alpha() - engine::Time::delta() / time);
            co_await engine::next_frame();
        }
    } else {
        set_alpha(0.0f);
    }
    // Reached only when the fade runs to its end; a stopped fade leaves the flag true, and its
    // replacement sets it again anyway.
    CoroutineRun = false;
}
