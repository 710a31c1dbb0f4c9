#pragma once
// The settings panel (the menu template "Settings"), opened over the current screen
// and destroyed by its close button. It shows and stores the graphics quality (a
// slider of whole values 0 to 2 over the quality presets 0, 3 and 5; the level is
// kept by the engine for the running app, never stored), the sound switch "music"
// (the global listener volume: all sound), a second on/off switch "Slow-Mo" that
// only shows and stores itself, and the sensitivity (stored as a whole number, also
// copied into `Constants::Sensivity`).
//
// On the first frame the controls are loaded with `Slider::set_value`, so a slider
// whose value changes also calls its content bindings (`Graphics`, `SetSensitivity`)
// just as a player's change would.
//
// Besides the slider, the panel may offer one button per quality step
// (`SetGraphics`) and one mark per step (`QualityMarks`, index = slider value) that
// shows the step in force; a level the slider has no step for marks none.

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine {
class Image;
class Slider;
} // namespace engine

class Settings final : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> GraphicsSlider;    // whole values 0..2: fastest, good, fantastic
    engine::Ref<engine::Slider> SensitivitySlider; // look sensitivity
    engine::Ref<engine::Image> musicON;            // shown while sound is on
    engine::Ref<engine::Image> musicOff;           // shown while sound is off
    engine::Ref<engine::Image> soundON;            // shown while the second switch is on
    engine::Ref<engine::Image> soundOff;           // shown while the second switch is off
    // Marks of the quality steps, by slider value; may be empty, and an unset entry
    // is skipped.
    std::vector<engine::Ref<engine::Image>> QualityMarks;

    void on_first_frame() override;

    void MusicOn();
    void MusicOff();
    void SoundOn();
    void SoundOff();
    // Bound to the graphics slider's value change: 0, 1, 2 select quality 0, 3, 5
    // (applying the preset's expensive changes at once); any other value is ignored.
    void Graphics();
    // Bound to the quality buttons: puts the graphics slider on `step` (0, 1, 2) and
    // applies it as `Graphics` does; any other step is ignored.
    void SetGraphics(int step);
    // Bound to the sensitivity slider's value change: stores the whole part.
    void SetSensitivity();
    void Close();

private:
    // Shows the mark of the quality step in force (none for another level).
    void mark_quality();
};
