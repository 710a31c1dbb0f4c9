/*
 * Shows the engine's desktop settings and passes the player's choices back to them, keeping no
 * copy of the values. Most handlers follow one path: fetch the settings, change one value, then
 * call show(), which redraws every widget from what the settings now hold. The page remembers only
 * the revision it last drew, and on_frame redraws when that number has moved on, which covers
 * changes that did not come from a handler. Where the engine has no settings, handlers do nothing
 * beyond a single warning. A small second component creates the page from its menu template.
 */
#include "menus/desktop_settings_page.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/desktop_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "state/content_names.h"
#include "state/game_log.h"

#include <algorithm>
#include <cmath>
#include <string>

ENGINE_REGISTER(DesktopSettingsPage, "DesktopSettingsPage")
{
    r.field("ModeMarks", &DesktopSettingsPage::ModeMarks);
    r.field("VsyncMarks", &DesktopSettingsPage::VsyncMarks);
    r.field("InvertMarks", &DesktopSettingsPage::InvertMarks);
    r.field("ResolutionText", &DesktopSettingsPage::ResolutionText);
    r.field("FrameCapText", &DesktopSettingsPage::FrameCapText);
    r.field("FieldOfViewSlider", &DesktopSettingsPage::FieldOfViewSlider);
    r.field("FieldOfViewText", &DesktopSettingsPage::FieldOfViewText);
    r.field("KeyTexts", &DesktopSettingsPage::KeyTexts);
    r.field("Hint", &DesktopSettingsPage::Hint);
    r.method("SetMode", &DesktopSettingsPage::SetMode);
    r.method("NextResolution", &DesktopSettingsPage::NextResolution);
    r.method("PreviousResolution", &DesktopSettingsPage::PreviousResolution);
    r.method("SetVsync", &DesktopSettingsPage::SetVsync);
    r.method("NextFrameCap", &DesktopSettingsPage::NextFrameCap);
    r.method("PreviousFrameCap", &DesktopSettingsPage::PreviousFrameCap);
    r.method("SetFieldOfView", &DesktopSettingsPage::SetFieldOfView);
    r.method("SetInvertLook", &DesktopSettingsPage::SetInvertLook);
    r.method("Rebind", &DesktopSettingsPage::Rebind);
    r.method("ResetKeys", &DesktopSettingsPage::ResetKeys);
    r.method("Close", &DesktopSettingsPage::Close);
}

ENGINE_REGISTER(DesktopSettingsLink, "DesktopSettingsLink") { r.method("Open", &DesktopSettingsLink::Open); }

namespace {

// The page works on the running engine's settings; without them (a bare engine) it
// shows nothing and changes nothing, with one warning.
engine::DesktopSettings* settings()
{
    engine::DesktopSettings* s = engine::DesktopSettings::current();
    if (!s) {
        // Static, so the warning appears once per run of the program, not once per page or per
        // click.
        static bool warned = false;
        if (!warned)
            GameLog::warning("display and controls page", "the engine has no desktop settings; nothing is shown or changed");
        warned = true;
    }
    return s;
}

// Switches on the chosen mark and switches off the others, so at most one is lit. An index past
// the end of the list turns all of them off.
void mark(const std::vector<engine::Ref<engine::Image>>& marks, size_t chosen)
{
    for (size_t i = 0; i < marks.size(); ++i)
        if (engine::Image* image = marks[i].get())
            image->set_enabled(i == chosen);
}

void set(const engine::Ref<engine::Text>& text, const std::string& value)
{
    if (engine::Text* t = text.get())
        t->set_text(value);
}

// Zero and negative caps both read as "Off"; 60 reads as "60 fps".
std::string cap_label(int cap) { return cap <= 0 ? "Off" : std::to_string(cap) + " fps"; }

} // namespace

void DesktopSettingsLink::Open() { engine::instantiate(MenuTemplates::path(MenuTemplates::DesktopSettings)); }

void DesktopSettingsPage::on_first_frame() { show(); }

// Compares revision numbers so that the widgets are not rewritten every frame. It asks for the
// settings directly, without the helper that warns, because having none needs no action here.
void DesktopSettingsPage::on_frame()
{
    // The input answers a waiting key button between frames.
    if (const engine::DesktopSettings* s = engine::DesktopSettings::current(); s && s->revision() != m_shown_revision)
        show();
}

void DesktopSettingsPage::on_destroy()
{
    // A key still awaited when the page goes is not bound by a later press.
    if (engine::DesktopSettings* s = engine::DesktopSettings::current())
        s->cancel_binding();
}

// Redraws everything from the settings, so a handler need not know which widgets its change
// affects. Widgets that are not set are skipped without a log entry.
void DesktopSettingsPage::show()
{
    engine::DesktopSettings* s = settings();
    if (!s)
        return;
    // Marks this state as drawn. Without it on_frame would see a difference and redraw on every
    // frame.
    m_shown_revision = s->revision();
    const engine::DisplaySettings d = s->display();
    mark(ModeMarks, d.mode == engine::WindowMode::Fullscreen ? 1 : 0);
    // Mark 0 stands for "on" here and in the next line, the reverse of the argument of SetVsync
    // and SetInvertLook, where 1 means on.
    mark(VsyncMarks, d.vsync ? 0 : 1);
    mark(InvertMarks, s->controls().invert_look ? 0 : 1);
    set(ResolutionText, engine::to_string(d.resolution));
    set(FrameCapText, cap_label(d.frame_cap));
    // The slider's value change is bound to SetFieldOfView, which calls show() again, so the value
    // is set without notifying.
    if (engine::Slider* slider = FieldOfViewSlider.get())
        slider->set_value_without_notify(d.field_of_view);
    set(FieldOfViewText, std::to_string(static_cast<int>(std::lround(d.field_of_view))) + "°");

    const auto& wanted = s->binding_wanted();
    // The list position encodes both action and slot: with two slots per action, text 5 belongs to
    // action 2, slot 1. A list longer than the table of actions stops at Count.
    for (size_t i = 0; i < KeyTexts.size(); ++i) {
        const auto action = static_cast<engine::Action>(i / engine::binding_slots);
        const int slot = static_cast<int>(i % engine::binding_slots);
        if (action >= engine::Action::Count)
            break;
        // The awaited slot shows "..." even if it already has a key, so the player sees which
        // button is waiting; a slot without a key shows "-".
        std::string label;
        if (wanted && wanted->action == action && wanted->slot == slot)
            label = "...";
        else if (const engine::Key k = s->controls().bindings.key(action, slot); k != engine::Key::None)
            label = std::string(engine::key_name(k));
        else
            label = "-";
        set(KeyTexts[i], label);
    }
    set(Hint, wanted ? "Press a key or mouse button for " + std::string(engine::action_label(wanted->action)) + " (Escape cancels)" : "");
}

void DesktopSettingsPage::SetMode(int mode)
{
    // Values other than 0 and 1 are ignored and not taken as one of the two modes.
    if (mode != 0 && mode != 1)
        return;
    if (engine::DesktopSettings* s = settings())
        s->set_mode(mode == 1 ? engine::WindowMode::Fullscreen : engine::WindowMode::Windowed);
    show();
}

// Steps stop at both ends of the list and do not wrap around.
void DesktopSettingsPage::step_resolution(int direction)
{
    engine::DesktopSettings* s = settings();
    if (!s)
        return;
    const std::vector<engine::Resolution> sizes = s->available_resolutions();
    // A current size that is not in the list is found at the end position, so a step either way
    // lands on the last size: with 5 sizes, 5 - 1 = 4, and 5 + 1 = 6 is clamped to 4.
    const auto at = std::find(sizes.begin(), sizes.end(), s->display().resolution);
    const long i = std::clamp<long>((at - sizes.begin()) + direction, 0, static_cast<long>(sizes.size()) - 1);
    s->set_resolution(sizes[static_cast<size_t>(i)]);
    show();
}

void DesktopSettingsPage::NextResolution() { step_resolution(1); }
void DesktopSettingsPage::PreviousResolution() { step_resolution(-1); }

void DesktopSettingsPage::SetVsync(int on)
{
    if (engine::DesktopSettings* s = settings())
        s->set_vsync(on != 0);
    show();
}

void DesktopSettingsPage::step_frame_cap(int direction)
{
    engine::DesktopSettings* s = settings();
    if (!s)
        return;
    const std::vector<int>& caps = engine::DesktopSettings::frame_caps();
    // A cap stored by hand between two steps moves to the neighbouring step.
    const int now = s->display().frame_cap;
    // Finds the last step not above the current cap, which needs the steps in ascending order.
    // With steps 0, 30, 60 and a stored 45, i is 1 (30), and stepping up gives 60.
    long i = std::upper_bound(caps.begin(), caps.end(), now) - caps.begin() - 1;
    // Between two steps, i already points at the lower neighbour, so going down would skip it. For
    // 45, i is raised from 1 to 2 and the step down then lands on 30, not 0. The max guards the
    // lookup when the cap lies below the first step and i is -1.
    if (direction < 0 && caps[static_cast<size_t>(std::max(i, 0L))] != now)
        ++i;
    i = std::clamp<long>(i + direction, 0, static_cast<long>(caps.size()) - 1);
    s->set_frame_cap(caps[static_cast<size_t>(i)]);
    show();
}

void DesktopSettingsPage::NextFrameCap() { step_frame_cap(1); }
void DesktopSettingsPage::PreviousFrameCap() { step_frame_cap(-1); }

void DesktopSettingsPage::SetFieldOfView()
{
    engine::Slider* slider = FieldOfViewSlider.get();
    engine::DesktopSettings* s = settings();
    if (!slider || !s)
        return;
    // The slider moves freely but whole degrees are sent: 71.6 becomes 72. The show() that follows
    // puts the slider and its text on the value the settings hold.
    s->set_field_of_view(std::round(slider->value()));
    show();
}

void DesktopSettingsPage::SetInvertLook(int on)
{
    if (engine::DesktopSettings* s = settings())
        s->set_invert_look(on != 0);
    show();
}

void DesktopSettingsPage::Rebind(int index)
{
    engine::DesktopSettings* s = settings();
    // The upper limit is the number of actions times the slots of each, so the action and slot
    // computed below are always valid ones.
    if (!s || index < 0 || static_cast<size_t>(index) >= engine::action_count * engine::binding_slots)
        return;
    // This only starts the wait. The key arrives later through the input, and on_frame then
    // notices the new revision and replaces the "..." label.
    s->want_binding(static_cast<engine::Action>(index / engine::binding_slots), index % engine::binding_slots);
    show();
}

void DesktopSettingsPage::ResetKeys()
{
    if (engine::DesktopSettings* s = settings())
        s->reset_bindings();
    show();
}

// Destroys the page's object; on_destroy then drops any key request still waiting.
void DesktopSettingsPage::Close() { engine::destroy(game_object()); }
