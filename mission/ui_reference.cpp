/*
 * Runs the mission HUD: a briefing first, then the gameplay canvas with its scope view and
 * pop-ups. The first frame publishes the component through `This`, sets time running and fills the
 * briefing. `Play` swaps the panels and starts the mission clock through `GUI_Controller`. After
 * that, callers toggle the scope or raise pop-ups, which are animators playing the state
 * "InfoStats" once their text is filled in.
 */
#include "mission/ui_reference.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/kit/outline.h"
#include "engine/kit/touch_input.h"
#include "engine/kit/typewriter.h"
#include "engine/media/animator.h"
#include "engine/media/camera.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "mission/gui_controller.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"

#include <cmath>

using SniperMode::UiReference;

engine::Ref<UiReference> UiReference::This;
ENGINE_REGISTER(SniperMode::UiReference, "SniperMode.UiReference")
{
    r.field("InstrucionPanel", &UiReference::InstrucionPanel);
    r.field("CanvasPanel", &UiReference::CanvasPanel);
    r.field("Objectives", &UiReference::Objectives);
    r.field("MissionTitle", &UiReference::MissionTitle);
    r.field("TypeWritter", &UiReference::TypeWritter);
    r.field("TotalKilled", &UiReference::TotalKilled);
    r.field("ZoomImage", &UiReference::ZoomImage);
    r.field("CrossHairImage", &UiReference::CrossHairImage);
    r.field("outlinesystemobj", &UiReference::outlinesystemobj);
    r.field("InfoJpeg", &UiReference::InfoJpeg);
    r.field("InfoText", &UiReference::InfoText);
    r.field("AlertInfoJpeg", &UiReference::AlertInfoJpeg);
    r.method("Play", &UiReference::Play);
    r.method("ZoomToggleInput", &UiReference::ZoomToggleInput);
    r.method("showAlert", &UiReference::showAlert); // offered to scene content
    r.static_field("This", SniperMode::UiReference::This);
}

namespace {

// Replaces in place and resumes the search behind the inserted text, so a replacement that
// contains `from` is not matched again. `from` must not be empty: it would match at every position
// and the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The main camera's outline effect; empty when there is no main camera or it has
// no outline effect.
engine::Ref<engine::OutlineEffect> main_camera_outline()
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return {};
    return camera->game_object().get_component<engine::OutlineEffect>();
}

} // namespace

std::string UiReference::objectives_line(std::string hint)
{
    replace_all(hint, "Hunt", " ");
    // Windows line breaks go first. "A\r\nB" becomes "A | B"; with the two steps swapped, the "\r"
    // would be left in front of the bar.
    replace_all(hint, "\r\n", " | ");
    replace_all(hint, "\n", " | ");
    return hint;
}

std::string UiReference::distance_text(float dis)
{
    // Rounds to nearest with halves to even (the default floating-point rounding).
    double doubled = 2.0 * static_cast<double>(dis);
    // Infinity and NaN have no whole-number form, so they get a placeholder. Doubling as a double
    // keeps the largest float values finite. A distance of 12.75 gives 25.5 and is shown as "26
    // M".
    if (!std::isfinite(doubled))
        return "? M";
    return std::to_string(static_cast<long long>(std::nearbyint(doubled))) + " M";
}

void UiReference::on_first_frame()
{
    // Contract killing and zombie missions begin with the crosshair hidden; it stays so until
    // `ZoomToggleInput` or other code sets it.
    if (Constants::CurrentSelectedMode == GamePlayMode::ContractKilling || Constants::CurrentSelectedMode == GamePlayMode::Zombie)
        if (engine::GameObject* crosshair = GameLog::required(*this, CrossHairImage, "CrossHairImage"))
            crosshair->set_active(false);

    This = this;
    engine::Time::set_scale(1.0f);
    if (engine::Text* killed = GameLog::required(*this, TotalKilled, "TotalKilled"))
        killed->set_text("0");

    if (auto* writer = GameLog::required(*this, TypeWritter, "TypeWritter")) {
        // The hint is read here and for the objectives line below, and not again, so a hint
        // changed after this frame does not reach the HUD.
        writer->set_text(GUI_Controller::hint);
        writer->start();
    }

    if (engine::Text* objectives = Objectives.get())
        objectives->set_text(objectives_line(GUI_Controller::hint));

    if (engine::Text* title = GameLog::required(*this, MissionTitle, "MissionTitle"))
        title->set_text(" Objectives");
    // The outline effect is looked up a second later, and again in `Play`, so that a main camera
    // which appears or changes in the meantime is still picked up.
    invoke<&UiReference::Init>(1.0f);
}

void UiReference::on_frame()
{
    if (engine::TouchInput::button_down("Pause"))
        engine::instantiate(MenuTemplates::path(MenuTemplates::PauseMenu));
}

void UiReference::Init() { outlinesystemobj = main_camera_outline(); }

void UiReference::Play()
{
    // The steps do not depend on each other: with a panel missing, the clock is still started.
    if (engine::GameObject* panel = GameLog::required(*this, InstrucionPanel, "InstrucionPanel"))
        panel->set_active(false);
    if (engine::GameObject* panel = GameLog::required(*this, CanvasPanel, "CanvasPanel"))
        panel->set_active(true);
    if (GUI_Controller* controller = engine::find_first<GUI_Controller>())
        controller->overmethod();
    else
        GameLog::error(*this, "Play: the scene has no GUI_Controller, the mission clock does not start");
    outlinesystemobj = main_camera_outline();
}

void UiReference::ZoomToggleInput(bool inputval)
{
    if (engine::GameObject* zoom = GameLog::required(*this, ZoomImage, "ZoomImage"))
        zoom->set_active(inputval);
    if (engine::GameObject* crosshair = GameLog::required(*this, CrossHairImage, "CrossHairImage"))
        crosshair->set_active(!inputval);
    // Below quality level 2 the outline is left as it is, and a camera without one is not
    // reported.
    if (engine::Quality::level() >= 2)
        if (auto* outline = GameLog::required(*this, outlinesystemobj, "outlinesystemobj", "the main camera has no outline effect"))
            outline->set_enabled(inputval);
}

void UiReference::showStats(Animals type, float dis)
{
    auto* info_text = GameLog::required(*this, InfoText, "InfoText");
    auto* info_jpeg = GameLog::required(*this, InfoJpeg, "InfoJpeg");
    // Both pop-ups must be there before either is touched, so kind and distance are not shown one
    // without the other. A missing text inside them is only reported, and the animations still
    // play.
    if (!info_text || !info_jpeg)
        return;
    if (auto* distance = info_text->game_object().get_component<engine::Text>())
        distance->set_text(distance_text(dis));
    else
        GameLog::error(*this, "showStats: InfoText has no text");
    if (auto* kind = info_jpeg->game_object().get_component_in_children<engine::Text>())
        kind->set_text(animal_name(type));
    else
        GameLog::error(*this, "showStats: InfoJpeg has no text");
    info_jpeg->play("InfoStats");
    info_text->play("InfoStats");
}

void UiReference::showAlert(Animals type)
{
    auto* alert = GameLog::required(*this, AlertInfoJpeg, "AlertInfoJpeg");
    if (!alert)
        return;
    // While the animator's layer 0 is in this state a new warning is dropped, not queued, which
    // keeps the text on screen from changing halfway through.
    if (alert->current_state(0).is_name("InfoStats"))
        return; // a warning is showing already
    // Children count from 0, so this is the second one. The text is checked before playing, so no
    // pop-up appears without its message.
    engine::Transform* holder = alert->transform().child(1);
    engine::Text* text = holder ? holder->game_object().get_component<engine::Text>() : nullptr;
    if (!text) {
        GameLog::error(*this, "showAlert: AlertInfoJpeg has no text on its child 1");
        return;
    }
    text->set_text(std::string(animal_name(type)) + " is Coming");
    alert->play("InfoStats");
}
