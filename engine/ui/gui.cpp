/*
 * Records each interface call as a command and decides at once whether a button was pressed. A
 * frame runs from begin_frame through the drawing calls to end_frame, with presses queued before
 * the buttons that should see them are drawn. Each command keeps a copy of the matrix in force, so
 * it can still be drawn or hit-tested after the matrix changes.
 */
#include "engine/ui/gui.h"

#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_ENUM(TextAnchor, "TextAnchor", {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
            {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
            {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
            {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
            {"LowerRight", TextAnchor::LowerRight});

ENGINE_REGISTER(GuiStyle, "GuiStyle")
{
    r.field("font_size", &GuiStyle::font_size);
    r.field("text_color", &GuiStyle::text_color);
    r.field("background", &GuiStyle::background);
    r.field("image", &GuiStyle::image);
    r.field("alignment", &GuiStyle::alignment);
    r.field("word_wrap", &GuiStyle::word_wrap);
}

std::array<glm::vec2, 4> GuiCommand::screen_corners() const
{
    return {apply_2d(matrix, {rect.x, rect.y}), apply_2d(matrix, {rect.x + rect.width, rect.y}),
            apply_2d(matrix, {rect.x + rect.width, rect.y + rect.height}), apply_2d(matrix, {rect.x, rect.y + rect.height})};
}

Rect GuiCommand::screen_bounds() const
{
    // The matrix may rotate or mirror the rectangle, so no given corner can be assumed to be the
    // lowest or highest; all four are compared.
    auto c = screen_corners();
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Gui::Gui() = default;

// The returned reference points into m_commands and is valid only until the next command is
// recorded, since growing the vector may move its elements.
GuiCommand& Gui::record(GuiCommandKind kind, const Rect& rect, std::string_view text, const GuiStyle& style)
{
    GuiCommand& c = m_commands.emplace_back();
    c.kind = kind;
    c.rect = rect;
    c.matrix = m_matrix;
    c.text = std::string(text);
    c.style = style;
    return c;
}

void Gui::label(const Rect& rect, std::string_view text, const GuiStyle& style) { record(GuiCommandKind::Label, rect, text, style); }

void Gui::box(const Rect& rect, std::string_view text, const GuiStyle& style) { record(GuiCommandKind::Box, rect, text, style); }

bool Gui::button(const Rect& rect, std::string_view text, const GuiStyle& style)
{
    // Recorded before the presses are looked at, so the button is drawn whether or not it is hit.
    GuiCommand& c = record(GuiCommandKind::Button, rect, text, style);
    if (m_presses.empty())
        return false;
    for (auto it = m_presses.begin(); it != m_presses.end(); ++it) {
        glm::vec2 local;
        // Presses are in screen pixels while the rectangle is in the frame of the matrix, so the
        // point is mapped back rather than the rectangle forward. This keeps the test exact under
        // rotation.
        if (unapply_2d(m_matrix, *it, local) && rect.contains(local)) {
            // Erasing invalidates the iterator, which is harmless only because the loop is left
            // straight away.
            m_presses.erase(it);
            c.pressed = true;
            return true;
        }
    }
    return false;
}

// Leaves m_presses alone, so a press added before the frame starts still reaches its buttons.
void Gui::begin_frame()
{
    m_commands.clear();
    m_matrix = glm::mat4(1.0f);
}

void Gui::end_frame() { m_presses.clear(); }

void Gui::add_press(glm::vec2 screen_point_top_left) { m_presses.push_back(screen_point_top_left); }

// The pointer is into m_commands: recording another command or starting a frame can invalidate it.
const GuiCommand* Gui::find(GuiCommandKind kind, std::string_view text) const
{
    for (auto& c : m_commands)
        if (c.kind == kind && c.text == text)
            return &c;
    return nullptr;
}

bool Gui::button_at(glm::vec2 screen_point_top_left) const
{
    glm::vec2 local;
    // Uses the matrix stored with the command, as m_matrix may have been changed or restored since
    // the button was drawn.
    for (auto& c : m_commands)
        if (c.kind == GuiCommandKind::Button && unapply_2d(c.matrix, screen_point_top_left, local) && c.rect.contains(local))
            return true;
    return false;
}

size_t Gui::count(GuiCommandKind kind) const
{
    return static_cast<size_t>(std::count_if(m_commands.begin(), m_commands.end(), [&](const GuiCommand& c) { return c.kind == kind; }));
}

} // namespace engine
