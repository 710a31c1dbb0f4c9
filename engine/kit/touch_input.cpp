/*
 * Passes named reads and injected input on to the current engine's input state. Without an engine,
 * reads give false or 0 and injections do nothing. set_axis_for_frame also leaves the axis name
 * with a service that zeroes it when the frame ends. feed_desktop instead writes to the Input it
 * is handed, merging keys, mouse and touches into shared axes.
 */
#include "engine/kit/touch_input.h"

#include "engine/core/engine.h"
#include "engine/core/service_registry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

namespace {
Input* input_or_null()
{
    Engine* e = Engine::current_or_null();
    return e ? &e->input() : nullptr;
}

// Puts back to 0, at the end of each frame, the axes set for one frame.
class OneFrameAxes final : public Service {
public:
    std::vector<std::string> names;
    void frame_end() override
    {
        // Resetting at the end of the frame leaves the value readable for the whole frame. The
        // list is emptied even when there is no engine to write to.
        if (Input* in = input_or_null())
            for (auto& n : names)
                in->set_axis(n, 0.0f);
        names.clear();
    }
};
} // namespace

ENGINE_SERVICE(OneFrameAxes, 45) { return std::make_unique<OneFrameAxes>(); }

void TouchInput::set_axis_for_frame(std::string_view name, float value)
{
    Engine* e = Engine::current_or_null();
    if (!e)
        return;
    auto* axes = e->service<OneFrameAxes>();
    if (!axes) {
        // No services (a bare engine): the axis stays until it is set again.
        e->input().set_axis(name, value);
        return;
    }
    e->input().set_axis(name, value);
    // The service keeps its own copy of the name, because the caller's text may be gone by the end
    // of the frame.
    axes->names.emplace_back(name);
}

bool TouchInput::button(std::string_view name)
{
    Input* in = input_or_null();
    return in && in->button(name);
}

bool TouchInput::button_down(std::string_view name)
{
    Input* in = input_or_null();
    return in && in->button_down(name);
}

bool TouchInput::key(Key key)
{
    Input* in = input_or_null();
    return in && in->key(key);
}

bool TouchInput::key_down(Key key)
{
    Input* in = input_or_null();
    return in && in->key_down(key);
}

float TouchInput::axis(std::string_view name)
{
    Input* in = input_or_null();
    return in ? in->axis(name) : 0.0f;
}

void TouchInput::tap_button(std::string_view name)
{
    if (Input* in = input_or_null())
        in->tap_button(name);
}

void TouchInput::press_button(std::string_view name)
{
    if (Input* in = input_or_null())
        in->press_button(name);
}

void TouchInput::release_button(std::string_view name)
{
    if (Input* in = input_or_null())
        in->release_button(name);
}

void TouchInput::tap_key(Key key)
{
    if (Input* in = input_or_null())
        in->tap_key(key);
}

void TouchInput::set_axis(std::string_view name, float value)
{
    if (Input* in = input_or_null())
        in->set_axis(name, value);
}

void TouchInput::feed_desktop(Input& input, const DesktopInputFrame& frame)
{
    // Opposite keys held together cancel to 0.
    float horizontal = (frame.right ? 1.0f : 0.0f) - (frame.left ? 1.0f : 0.0f);
    float vertical = (frame.forward ? 1.0f : 0.0f) - (frame.back ? 1.0f : 0.0f);
    glm::vec2 look = frame.mouse_delta * mouse_pixels_to_axis;

    const float middle = frame.screen_size.x * 0.5f;
    for (auto& t : frame.touches) {
        // The side is chosen by where the finger went down, so a drag across the middle keeps its
        // role.
        if (t.start.x < middle) {
            // A finger 40 pixels right of its start gives 40 / 80 = 0.5.
            glm::vec2 stick = (t.position - t.start) / stick_radius;
            horizontal += stick.x;
            vertical += stick.y;
        } else {
            look += t.delta * touch_pixels_to_axis;
        }
    }
    // Clamped after adding, since a held key and a stick at 0.5 would reach 1.5. The look axes
    // stay unclamped because they carry an amount of movement.
    input.set_axis("Horizontal", std::clamp(horizontal, -1.0f, 1.0f));
    input.set_axis("Vertical", std::clamp(vertical, -1.0f, 1.0f));
    input.set_axis("Mouse X", look.x);
    input.set_axis("Mouse Y", look.y);

    if (frame.pause)
        input.press_button("Pause");
    else
        input.release_button("Pause");
    if (frame.escape)
        input.press_key(Key::Escape);
    else
        input.release_key(Key::Escape);
}

} // namespace engine
