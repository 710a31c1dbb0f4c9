#include "engine/render/widget_painter.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::render {

namespace {

ImU32 to_imgui(Color c, float alpha_scale = 1.0f)
{
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha_scale));
}

ImVec2 iv(glm::vec2 p) { return {p.x, p.y}; }

// Widget corners (bottom-left origin: bl, br, tr, tl) -> ImGui's top-left frame.
std::array<glm::vec2, 4> to_top_left(const std::array<glm::vec2, 4>& c, float screen_height)
{
    std::array<glm::vec2, 4> out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = {c[i].x, screen_height - c[i].y};
    return out;
}

void quad(ImDrawList& list, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, ImU32 color)
{
    list.AddQuadFilled(iv(a), iv(b), iv(c), iv(d), color);
}

// Part of a widget's quad between fractions `from` and `to` of its width.
// Corners are bl, br, tr, tl (already in the top-left frame).
void quad_span(ImDrawList& list, const std::array<glm::vec2, 4>& c, float from, float to, ImU32 color)
{
    glm::vec2 bl = glm::mix(c[0], c[1], from), br = glm::mix(c[0], c[1], to);
    glm::vec2 tl = glm::mix(c[3], c[2], from), tr = glm::mix(c[3], c[2], to);
    quad(list, tl, tr, br, bl, color);
}

void text_in(ImDrawList& list, const std::string& text, float size, TextAnchor alignment, ImU32 color, glm::vec2 lo, glm::vec2 hi)
{
    if (text.empty() || size <= 0.0f)
        return;
    ImFont* font = ImGui::GetFont();
    const float wrap = hi.x - lo.x;
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap > 0.0f ? wrap : 0.0f, text.c_str());
    const int a = static_cast<int>(alignment);
    const int column = a % 3, row = a / 3;
    glm::vec2 pos;
    pos.x = column == 0 ? lo.x : column == 1 ? (lo.x + hi.x - extent.x) * 0.5f : hi.x - extent.x;
    pos.y = row == 0 ? lo.y : row == 1 ? (lo.y + hi.y - extent.y) * 0.5f : hi.y - extent.y;
    list.PushClipRect(iv(lo), iv(hi), true);
    list.AddText(font, size, iv(pos), color, text.c_str(), nullptr, wrap > 0.0f ? wrap : 0.0f);
    list.PopClipRect();
}

} // namespace

void paint_widgets(UiService& ui, ImDrawList& list)
{
    const float height = ui.screen_size().y;
    for (GameObject* object : ui.widgets_in_draw_order()) {
        const auto corners = to_top_left(RectTransform::screen_corners(*object), height);
        const Rect bounds = RectTransform::screen_rect(*object);
        const glm::vec2 lo{bounds.x, height - (bounds.y + bounds.height)}, hi{bounds.x + bounds.width, height - bounds.y};

        auto* image = object->get_component<Image>();
        auto* button = object->get_component<Button>();
        const bool dimmed = button && !button->interactable();
        if (image && image->enabled())
            quad_span(list, corners, 0.0f, image->fill_amount(), to_imgui(image->color(), dimmed ? 0.5f : 1.0f));
        else if (button && button->enabled())
            quad_span(list, corners, 0.0f, 1.0f, dimmed ? IM_COL32(90, 90, 90, 160) : IM_COL32(70, 110, 170, 230));

        if (auto* slider = object->get_component<Slider>(); slider && slider->enabled()) {
            // Track through the middle third, filled to the value, and a handle.
            std::array<glm::vec2, 4> track = corners;
            track[0] = glm::mix(corners[0], corners[3], 0.35f);
            track[1] = glm::mix(corners[1], corners[2], 0.35f);
            track[2] = glm::mix(corners[1], corners[2], 0.65f);
            track[3] = glm::mix(corners[0], corners[3], 0.65f);
            const float t = slider->normalized_value();
            quad_span(list, track, 0.0f, 1.0f, IM_COL32(40, 40, 40, 200));
            quad_span(list, track, 0.0f, t, IM_COL32(90, 150, 220, 230));
            const float half = 0.02f;
            quad_span(list, corners, std::max(0.0f, t - half), std::min(1.0f, t + half), IM_COL32(235, 235, 235, 255));
        }
        if (auto* scrollbar = object->get_component<Scrollbar>(); scrollbar && scrollbar->enabled()) {
            quad_span(list, corners, 0.0f, 1.0f, IM_COL32(40, 40, 40, 200));
            const float from = scrollbar->value() * (1.0f - scrollbar->size());
            quad_span(list, corners, from, from + scrollbar->size(), IM_COL32(200, 200, 200, 230));
        }
        if (auto* text = object->get_component<Text>(); text && text->enabled())
            text_in(list, text->text(), static_cast<float>(text->font_size()), text->alignment(), to_imgui(text->color()), lo, hi);
    }
}

void paint_gui(const Gui& gui, ImDrawList& list)
{
    for (const GuiCommand& command : gui.commands()) {
        const auto c = command.screen_corners(); // tl, tr, br, bl in the top-left frame
        const Rect bounds = command.screen_bounds();
        const glm::vec2 lo{bounds.x, bounds.y}, hi{bounds.x + bounds.width, bounds.y + bounds.height};
        const GuiStyle& style = command.style;
        const float scale = glm::length(glm::vec2(command.matrix[1]));
        if (style.background.a > 0.0f)
            quad(list, c[0], c[1], c[2], c[3], to_imgui(style.background));
        else if (!style.image.empty())
            quad(list, c[0], c[1], c[2], c[3], IM_COL32(60, 60, 60, 150));
        if (command.kind == GuiCommandKind::Button || command.kind == GuiCommandKind::Box) {
            if (style.background.a <= 0.0f && style.image.empty())
                quad(list, c[0], c[1], c[2], c[3], command.pressed ? IM_COL32(120, 160, 220, 220) : IM_COL32(60, 60, 70, 200));
            list.AddQuad(iv(c[0]), iv(c[1]), iv(c[2]), iv(c[3]), IM_COL32(220, 220, 220, 200));
        }
        const float size = (style.font_size > 0 ? static_cast<float>(style.font_size) : 14.0f) * (scale > 0.0f ? scale : 1.0f);
        const TextAnchor alignment = command.kind == GuiCommandKind::Label ? style.alignment : TextAnchor::MiddleCenter;
        text_in(list, command.text, size, alignment, to_imgui(style.text_color), lo, hi);
    }
}

} // namespace engine::render
