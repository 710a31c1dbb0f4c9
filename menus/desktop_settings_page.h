#pragma once
// The display and controls page (the menu template "DesktopSettings"), opened from the
// settings panel's "Display & controls" button over whatever is on screen, and
// destroyed by its Back button. Every control changes the desktop settings at once
// (engine/platform/desktop_settings.h: stored, and applied by the window and the
// input); the page only shows them and sends the player's choices.
//
// Display: window or full screen, the resolution (stepped through the sizes the
// display offers), vertical sync, a frame-rate cap (stepped: off, 30 ... 240) and the
// field of view (a slider of whole degrees). Controls: invert look, and two key
// buttons per action; pressing one waits for the next key or mouse button (Escape
// cancels), and Reset puts every key back to its default. The look sensitivity stays
// on the settings panel.
//
// Key buttons are bound with `Rebind(index)`, index = action * 2 + slot, in the
// order of engine::Action; `KeyTexts` follows the same order.

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Image;
class Slider;
class Text;
} // namespace engine

class DesktopSettingsPage final : public engine::Behaviour {
public:
    // Marks of the two choices, [0] window / on, [1] full screen / off; unset entries
    // are skipped.
    std::vector<engine::Ref<engine::Image>> ModeMarks;
    std::vector<engine::Ref<engine::Image>> VsyncMarks;
    std::vector<engine::Ref<engine::Image>> InvertMarks;
    engine::Ref<engine::Text> ResolutionText;
    engine::Ref<engine::Text> FrameCapText;
    engine::Ref<engine::Slider> FieldOfViewSlider;
    engine::Ref<engine::Text> FieldOfViewText;
    // One per action and slot; may be shorter (the rest are not shown).
    std::vector<engine::Ref<engine::Text>> KeyTexts;
    // "Press a key for Fire" while a key is awaited; may be empty.
    engine::Ref<engine::Text> Hint;

    void on_first_frame() override;
    void on_frame() override;
    void on_destroy() override;

    // 0 a window, 1 full screen.
    void SetMode(int mode);
    void NextResolution();
    void PreviousResolution();
    // 1 on, 0 off.
    void SetVsync(int on);
    void NextFrameCap();
    void PreviousFrameCap();
    // Bound to the field-of-view slider's value change.
    void SetFieldOfView();
    // 1 on, 0 off.
    void SetInvertLook(int on);
    void Rebind(int index);
    void ResetKeys();
    void Close();

private:
    void show();
    void step_resolution(int direction);
    void step_frame_cap(int direction);
    uint64_t m_shown_revision = ~uint64_t(0);
};

// On the settings panel: opens the page.
class DesktopSettingsLink final : public engine::Behaviour {
public:
    void Open();
};
