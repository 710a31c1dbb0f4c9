#pragma once
// The zoom dial of the mission interface: dragged up or down, it turns in seven
// steps (0 to 6), 15 degrees a step.
//
// Each drag measures from its own start point: every 70 pixels of vertical movement
// away from it moves the dial one step, clamped to 0..6. Within one pointer move the
// dial is first stepped up (when the movement is beyond the next boundary up), then
// down (when it is short of the current boundary), so a pointer that hovers between
// two boundaries may step up and back again in the same event. Every frame the dial
// graphic (`ZoomHandler`) is turned about its Z axis to `value` x 15 degrees. The
// touch-input buttons "Zoom In" / "Zoom Out" (the player's zoom keys) also step it,
// one step per press, within 0..6.
//
// Nothing in the game reads `value`; the dial graphic is its only output.
//
// Content:
//   {"type": "CustomZoomSlider", "ZoomHandler": "@Canvas/Dial/Handle#RectTransform"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

namespace engine {
class RectTransform;
} // namespace engine

class CustomZoomSlider final : public engine::Behaviour {
public:
    // Dial position, a whole number from 0 to 6.
    float value = 0.0f;
    // The dial graphic that is turned; may be empty (nothing turns).
    engine::Ref<engine::RectTransform> ZoomHandler;
    // Pointer position at the start of the current drag, pixels.
    glm::vec2 lastMousePosition{0.0f, 0.0f};
    // `value` at the start of the current drag; nothing reads it.
    float increament = 0.0f;
    // Steps taken in the current drag (may go negative).
    float lastValue = 1.0f;

    static constexpr float step_pixels = 70.0f;
    static constexpr float max_value = 6.0f;
    static constexpr float degrees_per_step = 15.0f;
    static constexpr const char* zoom_in_button = "Zoom In";
    static constexpr const char* zoom_out_button = "Zoom Out";

    void OnBeginDrag(const engine::PointerEvent& eventData);
    void OnDrag(const engine::PointerEvent& eventData);
    void OnEndDrag(const engine::PointerEvent& eventData);

    void on_begin_drag(const engine::PointerEvent& event) override { OnBeginDrag(event); }
    void on_drag(const engine::PointerEvent& event) override { OnDrag(event); }
    void on_end_drag(const engine::PointerEvent& event) override { OnEndDrag(event); }
    void on_frame() override;
};
