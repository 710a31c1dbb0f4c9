#pragma once
// The interface service: the screen size the widgets lay out in, the immediate-
// mode interface, and the routing of presses and drags to widgets.
//
// The screen size is the platform's (engine/platform: "screen.width" /
// "screen.height"), so the widgets, the immediate-mode interface and game code that
// asks `Screen` agree. Without the platform service the service reads those values
// itself (1280 x 720 when unset, as the platform's). In headless runs the service owns the engine's immediate-mode interface
// (`Engine::set_headless_gui`), so `on_gui` runs once per frame; the desktop front
// end installs the same interface itself and draws what it recorded.
//
// Presses. `press_at` queues a press at a screen point (pixels, origin at the
// bottom left, y up) for the next frame: at the start of that frame the topmost
// widget under the point that catches the pointer gets it (its nearest selectable,
// itself or a parent, is pressed if it accepts input), and during that frame's
// `on_gui` the first immediate-mode button under the point reports it. Presses not
// taken are dropped at the end of the frame.
//
// Drags go to the dragged object: `on_begin_drag`, `on_drag` for each move,
// `on_end_drag`, to each of its running behaviours, and a selectable on it (a
// slider or scrollbar) follows the pointer from where the drag starts.
//
// Raw device events reach the service through engine::DeviceInput
// (engine/input/device_input.h), which decides whether the interface or the game
// gets the pointer; the geometry queries below are what it and the test door ask.

#include "engine/core/input.h"
#include "engine/core/ref.h"
#include "engine/core/service.h"
#include "engine/core/service_registry.h"
#include "engine/ui/gui.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Canvas;
class Engine;
class GameObject;
class Selectable;
struct Rect;

class UiService final : public Service {
public:
    static inline const glm::vec2 default_screen_size{1280.0f, 720.0f};

    UiService(Engine& engine, glm::vec2 screen_size);
    ~UiService() override;

    glm::vec2 screen_size() const;
    // Sets the platform's screen size too. Non-positive sizes are ignored.
    void set_screen_size(glm::vec2 size);
    // The size the service values ask for, for runs without the platform service.
    // Values that are not positive numbers are reported and left at the default.
    static glm::vec2 screen_size_from(const ServiceConfig& config);

    Gui& gui() { return m_gui; }

    // Layout scaling. With a reference size set (the desktop window sets the size the
    // content is laid out for, `default_screen_size`), root canvases lay out in a
    // rectangle of the reference's proportions scaled to fit the screen: every widget
    // grows and shrinks with the window, anchors keep edges at edges, and texts are
    // drawn at their size times the scale (crisp, rasterised at the final size).
    // Without one (0, 0: the default, and headless runs) a layout unit is a pixel.
    void set_layout_reference(glm::vec2 size) { m_layout_reference = size; }
    // Pixels per layout unit: min(screen / reference) on both axes, or 1.
    float layout_scale() const;

    // ---- Input ----
    void press_at(glm::vec2 screen_point);
    // Hands the queued presses to the retained widgets now instead of at the start of
    // the next frame (nothing of the game runs in between); the immediate-mode
    // interface still sees them in the next frame. The test harness uses it so that a
    // click has run its handlers when it returns.
    void deliver_presses_now();
    // Drags on `object` from one point to another in `steps` moves, delivered now.
    // False when the object is inactive or nothing on it takes drags.
    bool drag(GameObject& object, glm::vec2 from, glm::vec2 to, int steps);

    // The desktop pointer: a press and release without moving clicks (as
    // `press_at`); moving a few pixels with the button down drags the widget under
    // the press.
    void pointer_down(glm::vec2 screen_point);
    void pointer_move(glm::vec2 screen_point);
    void pointer_up(glm::vec2 screen_point);
    // Whether the pointer is over a widget that catches it or an immediate-mode
    // button of the last frame, or a drag is running: the game then leaves the
    // pointer to the interface.
    bool wants_pointer(glm::vec2 screen_point) const;
    // Whether a drag of a widget by the desktop pointer is running.
    bool dragging() const { return m_dragging; }

    // ---- Layout queries ----
    // Active, enabled root canvases, in drawing order.
    std::vector<Canvas*> canvases_in_draw_order() const;
    // Every active object under those canvases (the canvases included), in drawing
    // order: later objects are drawn over earlier ones.
    std::vector<GameObject*> widgets_in_draw_order() const;
    // The topmost object under the point that catches the pointer; null for none.
    GameObject* widget_at(glm::vec2 screen_point) const;

    // ---- Widget geometry ----
    // Whether the object is drawn as a widget: active, not being destroyed, and under
    // an active, enabled root canvas (or one itself).
    bool is_widget(const GameObject& object) const;
    // The smallest screen rectangle holding the object's corners (pixels, origin at
    // the bottom left); its centre is where a click on the widget lands.
    static Rect widget_rect(const GameObject& object);
    // A widget of non-zero size that lies at least partly on the screen.
    bool on_screen(const GameObject& object) const;
    // The selectable a press on `hit` belongs to: the nearest one at or above it, up
    // to its canvas (the image of a button, the label on it). Null for none, and for
    // a null `hit`. It gets the press only if it accepts input.
    static Selectable* press_receiver(GameObject* hit);
    // Whether the object lies under a canvas marked as part of the play HUD.
    static bool in_play_hud(const GameObject& object);
    // The selectables a player can operate now: accepting input, on a widget that is
    // on screen; in drawing order.
    std::vector<Selectable*> controls_on_screen() const;

    void frame_start() override;
    void frame_end() override;
    void scene_unloading() override;

private:
    void deliver_press(glm::vec2 screen_point);
    static GameObject* drag_receiver(GameObject* hit);
    static bool takes_drags(const GameObject& object);
    void send_drag(GameObject& object, int phase, glm::vec2 position, glm::vec2 delta);

    Engine& m_engine;
    glm::vec2 m_screen_size;
    glm::vec2 m_layout_reference{0.0f};
    Gui m_gui;
    struct PendingPress {
        glm::vec2 point;
        bool delivered_to_widgets = false;
    };
    std::vector<PendingPress> m_pending_presses;
    // Desktop pointer state.
    bool m_pointer_down = false;
    bool m_dragging = false;
    glm::vec2 m_down_point{0.0f};
    glm::vec2 m_last_point{0.0f};
    Ref<GameObject> m_drag_target;
};

} // namespace engine
