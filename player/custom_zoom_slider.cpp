/*
 * Drags and button presses both move one counter, `value`, and on_frame turns that counter into
 * the handle's rotation. A drag works from a start position and a count of steps already taken,
 * both set by OnBeginDrag, so that has to run before OnDrag. The drag code leaves the graphic
 * alone; it catches up at the next on_frame.
 */
#include "player/custom_zoom_slider.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/kit/touch_input.h"
#include "engine/ui/rect_transform.h"

#include <cstdio>

ENGINE_REGISTER(CustomZoomSlider, "CustomZoomSlider")
{
    r.field("value", &CustomZoomSlider::value);
    r.field("ZoomHandler", &CustomZoomSlider::ZoomHandler);
    r.field("lastMousePosition", &CustomZoomSlider::lastMousePosition);
    r.field("increament", &CustomZoomSlider::increament);
    r.field("lastValue", &CustomZoomSlider::lastValue);
}

void CustomZoomSlider::OnBeginDrag(const engine::PointerEvent& eventData)
{
    engine::Log::info("Begin Drag");
    lastMousePosition = eventData.position;
    increament = value;
    lastValue = 0.0f;
}

void CustomZoomSlider::OnDrag(const engine::PointerEvent& eventData)
{
    const float d = eventData.position.y - lastMousePosition.y;
    char line[32];
    std::snprintf(line, sizeof line, "%g", static_cast<double>(d));
    engine::Log::info(line);

    // From lastValue 0, d = 75 steps up once and stays, since 75 is not below 70; d = 30 steps up
    // and the test below takes it back.
    if (d > lastValue * step_pixels && value < max_value) {
        value += 1.0f;
        // Moves only together with `value`: at a limit both stand still, so an overshoot adds no
        // steps to undo.
        lastValue += 1.0f;
    }
    if (d < lastValue * step_pixels && value > 0.0f) {
        value -= 1.0f;
        lastValue -= 1.0f;
    }
}

void CustomZoomSlider::OnEndDrag(const engine::PointerEvent&) { }

void CustomZoomSlider::on_frame()
{
    // The player's zoom keys (the wheel, a gamepad's shoulders) turn it a step a press.
    if (engine::TouchInput::button_down(zoom_in_button) && value < max_value)
        value += 1.0f;
    if (engine::TouchInput::button_down(zoom_out_button) && value > 0.0f)
        value -= 1.0f;
    if (engine::RectTransform* handle = ZoomHandler.get())
        handle->transform().set_local_euler_angles({0.0f, 0.0f, value * degrees_per_step});
}
