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

#include "engine/core/component.h"
#include "engine/core/ref.h"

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

    void on_first_frame() override;

    void MusicOn();
    void MusicOff();
    void SoundOn();
    void SoundOff();
    // Bound to the graphics slider's value change: 0, 1, 2 select quality 0, 3, 5
    // (applying the preset's expensive changes at once); any other value is ignored.
    void Graphics();
    // Bound to the sensitivity slider's value change: stores the whole part.
    void SetSensitivity();
    void Close();
};
