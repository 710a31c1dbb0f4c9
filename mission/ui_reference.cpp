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
    replace_all(hint, "\r\n", " | ");
    replace_all(hint, "\n", " | ");
    return hint;
}

std::string UiReference::distance_text(float dis)
{
    // Rounds to nearest with halves to even (the default floating-point rounding).
    double doubled = 2.0 * static_cast<double>(dis);
    if (!std::isfinite(doubled))
        return "? M";
    return std::to_string(static_cast<long long>(std::nearbyint(doubled))) + " M";
}

void UiReference::on_first_frame()
{
    if (Constants::CurrentSelectedMode == GamePlayMode::ContractKilling || Constants::CurrentSelectedMode == GamePlayMode::Zombie)
        CrossHairImage->set_active(false);

    This = this;
    engine::Time::set_scale(1.0f);
    TotalKilled->set_text("0");

    TypeWritter->set_text(GUI_Controller::hint);
    TypeWritter->start();

    if (engine::Text* objectives = Objectives.get())
        objectives->set_text(objectives_line(GUI_Controller::hint));

    MissionTitle->set_text(" Objectives");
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
    InstrucionPanel->set_active(false);
    CanvasPanel->set_active(true);
    if (GUI_Controller* controller = engine::find_first<GUI_Controller>())
        controller->overmethod();
    else
        engine::Log::error("Play: the scene has no GUI_Controller, the mission clock does not start");
    outlinesystemobj = main_camera_outline();
}

void UiReference::ZoomToggleInput(bool inputval)
{
    ZoomImage->set_active(inputval);
    CrossHairImage->set_active(!inputval);
    if (engine::Quality::level() >= 2)
        outlinesystemobj->set_enabled(inputval);
}

void UiReference::showStats(Animals type, float dis)
{
    if (auto* distance = InfoText->game_object().get_component<engine::Text>())
        distance->set_text(distance_text(dis));
    else
        engine::Log::error("showStats: InfoText has no text");
    if (auto* kind = InfoJpeg->game_object().get_component_in_children<engine::Text>())
        kind->set_text(animal_name(type));
    else
        engine::Log::error("showStats: InfoJpeg has no text");
    InfoJpeg->play("InfoStats");
    InfoText->play("InfoStats");
}

void UiReference::showAlert(Animals type)
{
    if (AlertInfoJpeg->current_state(0).is_name("InfoStats"))
        return; // a warning is showing already
    engine::Transform* holder = AlertInfoJpeg->transform().child(1);
    engine::Text* text = holder ? holder->game_object().get_component<engine::Text>() : nullptr;
    if (!text) {
        engine::Log::error("showAlert: AlertInfoJpeg has no text on its child 1");
        return;
    }
    text->set_text(std::string(animal_name(type)) + " is Coming");
    AlertInfoJpeg->play("InfoStats");
}
