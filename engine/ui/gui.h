#pragma once
// The immediate-mode interface: components draw labels and buttons from their
// `on_gui(Gui&)` hook every frame, and a button call returns true in the frame in
// which it was pressed.
//
// Coordinates. Rectangles given to `label` / `button` are in pixels of the
// interface frame: origin at the top left of the screen, y down, then mapped to the
// screen by the current transformation `matrix()` (identity at the start of every
// frame). A component that lays out in a reference resolution scales the matrix
// and restores the old one when it is done:
//
//     glm::mat4 saved = gui.matrix();
//     gui.set_matrix(glm::scale(glm::mat4(1.0f), {gui.screen_size() / reference, 1.0f}));
//     if (gui.button({874, 240, 112, 112}, "", style)) toggle();
//     gui.set_matrix(saved);
//
// Pointer positions elsewhere in the engine (`Input::pointer`, `PointerEvent`,
// presses injected with `UiService::press_at`) measure from the bottom left, y up;
// `from_screen_point` converts such a point into this top-left frame.
//
// The interface holds no game state. It records every call of the frame
// (`commands()`), which the desktop front end draws and tests inspect. Presses are
// handed to it per frame (`add_press`); the first button drawn whose transformed
// rectangle holds a press takes it, so one press never triggers two buttons.

#include "engine/core/color.h"
#include "engine/ui/rect.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The look of a label or button. Content sets these as records ("textstyle": {...}).
struct GuiStyle {
    // Text height in pixels of the interface frame; 0 uses the default size.
    int font_size = 0;
    Color text_color{1.0f, 1.0f, 1.0f, 1.0f};
    // Filled behind the text; alpha 0 draws nothing.
    Color background{0.0f, 0.0f, 0.0f, 0.0f};
    // Name of a sprite drawn behind the text; empty for none.
    std::string image;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool word_wrap = false;
};

enum class GuiCommandKind { Label, Button, Box };

// One recorded call.
struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Label;
    // The rectangle as given, in the frame of `matrix`.
    Rect rect;
    // The transformation in force at the call.
    glm::mat4 matrix{1.0f};
    std::string text;
    GuiStyle style;
    // Buttons: whether this call returned true.
    bool pressed = false;

    // The rectangle's corners in screen pixels (top-left origin): top left, top
    // right, bottom right, bottom left.
    std::array<glm::vec2, 4> screen_corners() const;
    // The smallest screen rectangle (top-left origin) holding the corners.
    Rect screen_bounds() const;
};

class Gui {
public:
    Gui();

    // Screen size in pixels.
    glm::vec2 screen_size() const { return m_screen_size; }
    void set_screen_size(glm::vec2 size) { m_screen_size = size; }

    // The current transformation from the interface frame to the screen.
    const glm::mat4& matrix() const { return m_matrix; }
    void set_matrix(const glm::mat4& matrix) { m_matrix = matrix; }

    void label(const Rect& rect, std::string_view text, const GuiStyle& style = {});
    void box(const Rect& rect, std::string_view text = {}, const GuiStyle& style = {});
    // Draws a button; true when a press of this frame falls inside it.
    bool button(const Rect& rect, std::string_view text, const GuiStyle& style = {});

    // ---- Frames and presses (the interface service and the desktop front end) ----

    // Starts a frame: forgets last frame's calls, resets the matrix to identity.
    void begin_frame();
    // Ends a frame: presses no button took are dropped.
    void end_frame();
    // A press for this frame at a point of the top-left frame, in screen pixels.
    void add_press(glm::vec2 screen_point_top_left);
    glm::vec2 from_screen_point(glm::vec2 bottom_left_point) const { return {bottom_left_point.x, m_screen_size.y - bottom_left_point.y}; }

    // ---- What was drawn this frame ----
    const std::vector<GuiCommand>& commands() const { return m_commands; }
    // The first call of the kind whose text is `text`; null when none.
    const GuiCommand* find(GuiCommandKind kind, std::string_view text) const;
    size_t count(GuiCommandKind kind) const;
    // Whether a button drawn this frame covers the point (top-left frame); the
    // desktop front end asks between frames, so that a click on one does not also
    // reach the game.
    bool button_at(glm::vec2 screen_point_top_left) const;

private:
    GuiCommand& record(GuiCommandKind kind, const Rect& rect, std::string_view text, const GuiStyle& style);

    glm::vec2 m_screen_size{1280.0f, 720.0f};
    glm::mat4 m_matrix{1.0f};
    std::vector<GuiCommand> m_commands;
    std::vector<glm::vec2> m_presses;
};

} // namespace engine
