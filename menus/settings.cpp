/*
 * Applies the player's music, sound, quality and sensitivity choices, and sets the panel's
 * controls from the current state when it opens. Each On or Off method flips a pair of images and
 * stores 1 or 0; the first frame reuses these methods, so opening the panel writes back what it
 * has read. Quality is not stored here: the engine's own level is the reference, and one small
 * table translates it to and from slider positions and marks.
 */
#include "menus/settings.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/media/media_system.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "state/constants.h"
#include "state/game_log.h"
#include "state/pref_keys.h"
#include "state/ui_manager.h"

#include <cmath>
#include <iterator>
#include <string>

ENGINE_REGISTER(Settings, "Settings")
{
    r.field("GraphicsSlider", &Settings::GraphicsSlider);
    r.field("SensitivitySlider", &Settings::SensitivitySlider);
    r.field("musicON", &Settings::musicON);
    r.field("musicOff", &Settings::musicOff);
    r.field("soundON", &Settings::soundON);
    r.field("soundOff", &Settings::soundOff);
    r.field("QualityMarks", &Settings::QualityMarks);
    r.method("MusicOn", &Settings::MusicOn);
    r.method("MusicOff", &Settings::MusicOff);
    r.method("SoundOn", &Settings::SoundOn);
    r.method("SoundOff", &Settings::SoundOff);
    r.method("Graphics", &Settings::Graphics);
    r.method("SetGraphics", &Settings::SetGraphics);
    r.method("SetSensitivity", &Settings::SetSensitivity);
    r.method("Close", &Settings::Close);
}

namespace {

// Slider positions and preset levels differ: position 1 stands for level 3, and level 4 has no
// position. Rows must stay in slider order from 0, because SetGraphics and mark_quality treat the
// row index as the slider value.
struct QualityStep {
    int slider;
    int level;
    const char* line;
};

// The slider's whole values and the quality presets they stand for.
constexpr QualityStep quality_steps[] = {
    {0, 0, "Quality settings set to 'Fastest'"},
    {1, 3, "Quality settings set to 'Good'"},
    {2, 5, "Quality settings set to 'Fantastic'"},
};

void show(const engine::Object& who, const engine::Ref<engine::Image>& image, const char* field, bool on)
{
    if (engine::Image* i = image.get())
        i->set_enabled(on);
    else
        GameLog::not_set(who, field);
}

} // namespace

void Settings::on_first_frame()
{
    // A level without a row leaves the slider where the template put it and logs nothing.
    const int level = engine::Quality::level();
    for (const QualityStep& step : quality_steps) {
        if (step.level != level)
            continue;
        if (engine::Slider* slider = GraphicsSlider.get())
            slider->set_value(static_cast<float>(step.slider));
        else
            GameLog::not_set(*this, "GraphicsSlider");
        engine::Log::info(step.line);
    }
    mark_quality();

    if (engine::Slider* slider = SensitivitySlider.get())
        slider->set_value(engine::Prefs::get_float(PrefKeys::sensitivity));
    else
        GameLog::not_set(*this, "SensitivitySlider");

    engine::Time::set_scale(1.0f);

    // A stored 1 leads to MusicOn and a stored 0 to MusicOff. Without the key, the images and the
    // volume stay as they are. MusicOn also plays the button sound, so that is heard on opening
    // too.
    if (engine::Prefs::has_key(PrefKeys::music)) {
        engine::AudioListener::set_volume(static_cast<float>(engine::Prefs::get_int(PrefKeys::music)));
        if (engine::AudioListener::volume() != 1.0f)
            MusicOff();
        else
            MusicOn();
    }

    // The soundON and soundOff pair is kept under the SlowMo key: 1 means on and any other value
    // means off.
    if (engine::Prefs::has_key(PrefKeys::SlowMo)) {
        if (engine::Prefs::get_int(PrefKeys::SlowMo) == 1)
            SoundOn();
        else
            SoundOff();
    }
}

void Settings::MusicOn()
{
    // The volume is raised before the button sound is played, since the listener may have been at
    // 0 until now.
    engine::AudioListener::set_volume(1.0f);
    show(*this, musicON, "musicON", true);
    show(*this, musicOff, "musicOff", false);
    engine::Prefs::set_int(PrefKeys::music, 1);
    if (SniperMode::UIManager* manager = SniperMode::UIManager::Instance.get())
        manager->btnsound();
    else
        GameLog::warning(*this, "no menu manager to play the button sound");
}

void Settings::MusicOff()
{
    engine::AudioListener::set_volume(0.0f);
    show(*this, musicON, "musicON", false);
    show(*this, musicOff, "musicOff", true);
    engine::Prefs::set_int(PrefKeys::music, 0);
}

void Settings::SoundOn()
{
    show(*this, soundON, "soundON", true);
    show(*this, soundOff, "soundOff", false);
    engine::Prefs::set_int(PrefKeys::SlowMo, 1);
}

void Settings::SoundOff()
{
    show(*this, soundON, "soundON", false);
    show(*this, soundOff, "soundOff", true);
    engine::Prefs::set_int(PrefKeys::SlowMo, 0);
}

void Settings::Graphics()
{
    engine::Slider* slider = GraphicsSlider.get();
    if (!slider) {
        GameLog::not_set(*this, "GraphicsSlider");
        return;
    }
    // Small whole numbers are exact as floats, so direct comparison works. A value between steps,
    // such as 1.5, matches no row and changes nothing.
    const float value = slider->value();
    for (const QualityStep& step : quality_steps) {
        if (value != static_cast<float>(step.slider))
            continue;
        engine::Quality::set_level(step.level, true);
        engine::Log::info(step.line);
        // Has to follow set_level, because the marks are drawn from the engine's level and not
        // from the slider.
        mark_quality();
        return;
    }
}

void Settings::SetGraphics(int step)
{
    engine::Slider* slider = GraphicsSlider.get();
    if (!slider) {
        GameLog::not_set(*this, "GraphicsSlider");
        return;
    }
    // With three rows the accepted steps are 0 to 2. SetGraphics(2) moves the slider to 2, and
    // Graphics then reads it back, applies level 5 and lights the third mark.
    if (step < 0 || step >= static_cast<int>(std::size(quality_steps)))
        return;
    // Without notifying, so the slider's own binding does not apply it a second time.
    slider->set_value_without_notify(static_cast<float>(step));
    Graphics();
}

void Settings::mark_quality()
{
    const int level = engine::Quality::level();
    for (size_t i = 0; i < QualityMarks.size(); ++i) {
        engine::Image* mark = QualityMarks[i].get();
        if (!mark)
            continue;
        // The size test comes first so that a mark beyond the table is switched off without
        // reading past its end. A level that has no row switches every mark off.
        mark->set_enabled(i < std::size(quality_steps) && quality_steps[i].level == level);
    }
}

void Settings::SetSensitivity()
{
    engine::Slider* slider = SensitivitySlider.get();
    if (!slider) {
        GameLog::not_set(*this, "SensitivitySlider");
        return;
    }
    // Drops the fraction, so 3.9 is kept as 3. The value goes both to the preferences, which fill
    // the slider at the next opening, and to Constants for the running game.
    const float v = std::trunc(slider->value());
    engine::Prefs::set_float(PrefKeys::sensitivity, v);
    Constants::Sensivity = v;
}

// Choices are written as each control's method runs, so there is nothing left to save here.
void Settings::Close() { engine::destroy(game_object()); }
