#include "engine/render/widget_painter.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

// Sections: colours and frames | textures | sprites | texts | retained widgets |
// immediate-mode interface

namespace engine::render {

namespace {

// ---- Colours and frames ----

ImU32 to_imgui(Color c, float alpha_scale = 1.0f)
{
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha_scale));
}

Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

ImVec2 iv(glm::vec2 p) { return {p.x, p.y}; }

// A widget's quad on screen in ImGui's frame (origin top left, y down). The sides
// need not be axis-aligned: widgets turn and scale.
struct Frame {
    glm::vec2 tl, tr, br, bl;

    // (u, v) across the frame: u from the left edge to the right, v from top to bottom.
    glm::vec2 at(float u, float v) const { return glm::mix(glm::mix(tl, tr, u), glm::mix(bl, br, u), v); }
    Frame sub(float u0, float v0, float u1, float v1) const { return {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}; }
    float width() const { return glm::distance(tl, tr); }
    float height() const { return glm::distance(tl, bl); }
};

// Widget corners come bottom-left first in the bottom-left frame.
Frame widget_frame(const GameObject& object, float screen_height)
{
    auto c = RectTransform::screen_corners(object);
    auto flip = [&](glm::vec2 p) { return glm::vec2(p.x, screen_height - p.y); };
    return {flip(c[3]), flip(c[2]), flip(c[1]), flip(c[0])};
}

void fill(ImDrawList& list, const Frame& f, ImU32 color) { list.AddQuadFilled(iv(f.tl), iv(f.tr), iv(f.br), iv(f.bl), color); }

// ---- Textures ----

// Transparent pixels take the colour of their painted neighbours, so that filtering
// at an edge blends towards the edge's colour instead of towards black.
void bleed_edges(std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> known(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < known.size(); ++i)
        known[i] = rgba[i * 4 + 3] > 0;
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<uint8_t> next = known;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                if (known[i])
                    continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const size_t j = static_cast<size_t>(ny) * width + nx;
                    if (!known[j])
                        continue;
                    for (int k = 0; k < 3; ++k)
                        sum[k] += rgba[j * 4 + k];
                    ++n;
                }
                if (n == 0)
                    continue;
                for (int k = 0; k < 3; ++k)
                    rgba[i * 4 + k] = static_cast<uint8_t>(sum[k] / n);
                next[i] = 1;
            }
        known.swap(next);
    }
}

unsigned upload(const Sprite& sprite)
{
    std::vector<uint8_t> pixels = sprite.pixels();
    bleed_edges(pixels, sprite.width(), sprite.height());
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite.width(), sprite.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

// ---- Sprites ----

ImTextureID texture_id(unsigned id) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)); }

void image_quad(ImDrawList& list, ImTextureID tex, const Frame& f, glm::vec2 uv0, glm::vec2 uv1, ImU32 tint)
{
    list.AddImageQuad(tex, iv(f.tl), iv(f.tr), iv(f.br), iv(f.bl), {uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}, tint);
}

struct SpriteLook {
    float fill = 1.0f;
    bool preserve_aspect = false;
    ImU32 tint = IM_COL32_WHITE;
};

void draw_sprite(ImDrawList& list, const WidgetPainter::Texture& t, Frame f, const SpriteLook& look)
{
    const ImTextureID tex = texture_id(t.id);
    const float w = f.width(), h = f.height();
    if (w <= 0.0f || h <= 0.0f || look.fill <= 0.0f)
        return;
    if (look.preserve_aspect && t.height > 0) {
        const float aspect = static_cast<float>(t.width) / static_cast<float>(t.height);
        if (w / h > aspect) {
            const float used = h * aspect / w;
            f = f.sub((1.0f - used) * 0.5f, 0.0f, (1.0f + used) * 0.5f, 1.0f);
        } else {
            const float used = w / aspect / h;
            f = f.sub(0.0f, (1.0f - used) * 0.5f, 1.0f, (1.0f + used) * 0.5f);
        }
    }
    if (look.fill < 1.0f) {
        image_quad(list, tex, f.sub(0.0f, 0.0f, look.fill, 1.0f), {0.0f, 0.0f}, {look.fill, 1.0f}, look.tint);
        return;
    }
    if (t.slice <= 0) {
        image_quad(list, tex, f, {0.0f, 0.0f}, {1.0f, 1.0f}, look.tint);
        return;
    }
    // Nine-slice: the border keeps its size in pixels (at most half the quad), the
    // edges stretch along one axis and the middle along both.
    const float border_x = std::min(static_cast<float>(t.slice), f.width() * 0.5f) / f.width();
    const float border_y = std::min(static_cast<float>(t.slice), f.height() * 0.5f) / f.height();
    const float us[4] = {0.0f, border_x, 1.0f - border_x, 1.0f};
    const float vs[4] = {0.0f, border_y, 1.0f - border_y, 1.0f};
    const float tu = static_cast<float>(t.slice) / static_cast<float>(t.width);
    const float tv = static_cast<float>(t.slice) / static_cast<float>(t.height);
    const float tus[4] = {0.0f, tu, 1.0f - tu, 1.0f};
    const float tvs[4] = {0.0f, tv, 1.0f - tv, 1.0f};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            image_quad(list, tex, f.sub(us[column], vs[row], us[column + 1], vs[row + 1]), {tus[column], tvs[row]},
                       {tus[column + 1], tvs[row + 1]}, look.tint);
}

// ---- Texts ----

// The scalable font file in use; empty when Dear ImGui's bitmap font is all there is.
std::string g_font_file;
// Sizes texts asked for that the atlas does not hold yet.
std::set<int> g_wanted_sizes;

// The size a text of `size` pixels is rasterised at: whole pixels up to 32, even
// ones above, so that an animated size does not ask for every pixel on its way.
int raster_size(float size)
{
    const int px = std::max(static_cast<int>(std::lround(size)), 8);
    return px <= 32 ? px : px + px % 2;
}

// The loaded font of exactly the raster size of `size`; else (asking for it to be
// added) the smallest loaded one at least as large, or the largest there is.
ImFont* font_for(float size)
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const float wanted = static_cast<float>(raster_size(size));
    ImFont* best = nullptr;
    ImFont* largest = nullptr;
    for (ImFont* font : atlas->Fonts) {
        if (font->FontSize == wanted)
            return font;
        if (!largest || font->FontSize > largest->FontSize)
            largest = font;
        if (font->FontSize >= wanted * 0.95f && (!best || font->FontSize < best->FontSize))
            best = font;
    }
    if (!g_font_file.empty())
        g_wanted_sizes.insert(static_cast<int>(wanted));
    return best ? best : largest ? largest : ImGui::GetFont();
}

void text_in(ImDrawList& list, const std::string& text, float size, TextAnchor alignment, ImU32 color, glm::vec2 lo, glm::vec2 hi,
             bool wrap_words = true)
{
    if (text.empty() || size <= 0.0f)
        return;
    ImFont* font = font_for(size);
    const float wrap = wrap_words ? hi.x - lo.x : 0.0f;
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap > 0.0f ? wrap : 0.0f, text.c_str());
    const int a = static_cast<int>(alignment);
    const int column = a % 3, row = a / 3;
    glm::vec2 pos;
    pos.x = column == 0 ? lo.x : column == 1 ? (lo.x + hi.x - extent.x) * 0.5f : hi.x - extent.x;
    pos.y = row == 0 ? lo.y : row == 1 ? (lo.y + hi.y - extent.y) * 0.5f : hi.y - extent.y;
    // Whole pixels: glyphs placed between pixels are drawn soft.
    pos = glm::round(pos);
    list.PushClipRect(iv(lo), iv(hi), true);
    list.AddText(font, size, iv(pos), color, text.c_str(), nullptr, wrap > 0.0f ? wrap : 0.0f);
    list.PopClipRect();
}

// ---- Retained widgets ----

// The selectable a press at this object would reach: on it or on a parent, up to
// its canvas.
Selectable* selectable_of(GameObject* object)
{
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        if (auto* s = t->game_object().get_component<Selectable>())
            return s;
        if (t->game_object().get_component<Canvas>())
            return nullptr;
    }
    return nullptr;
}

Selectable::Look look_of(const Selectable& s, const Selectable* hovered, bool pointer_down)
{
    if (!s.interactable())
        return Selectable::Look::Disabled;
    if (&s == hovered)
        return pointer_down ? Selectable::Look::Pressed : Selectable::Look::Highlighted;
    return Selectable::Look::Normal;
}

// Where the pointer is (the engine's input, bottom-left origin) and whether the left
// button is held, read from the window since a press on a widget never reaches the
// game's input.
// A captured pointer (play) is over nothing.
glm::vec2 pointer()
{
    if (SDL_GetRelativeMouseMode())
        return {-1.0e6f, -1.0e6f};
    return Engine::current().input().pointer();
}
bool pointer_down() { return !SDL_GetRelativeMouseMode() && (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0; }

// Part of a frame between fractions `from` and `to` of its width.
Frame span(const Frame& f, float from, float to) { return f.sub(from, 0.0f, to, 1.0f); }

} // namespace

void load_interface_fonts()
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    g_font_file.clear();
    g_wanted_sizes.clear();
    for (const char* font : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"}) {
        std::error_code ec;
        if (!std::filesystem::exists(font, ec))
            continue;
        g_font_file = font;
        break;
    }
    if (g_font_file.empty()) {
        Log::warning("desktop: no scalable font found (install fonts-dejavu-core); texts use the built-in bitmap font");
        return;
    }
    atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    // The sizes most texts use; others are added when first drawn.
    for (float size : {16.0f, 20.0f, 24.0f, 28.0f, 36.0f})
        atlas->AddFontFromFileTTF(g_font_file.c_str(), size);
}

bool WidgetPainter::update_fonts()
{
    if (g_wanted_sizes.empty() || g_font_file.empty())
        return false;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    bool added = false;
    for (int size : g_wanted_sizes) {
        if (static_cast<size_t>(atlas->Fonts.Size) >= max_font_sizes)
            break;
        atlas->AddFontFromFileTTF(g_font_file.c_str(), static_cast<float>(size));
        added = true;
    }
    g_wanted_sizes.clear();
    if (!added)
        return false;
    // Stops asking once the atlas is full: the nearest size serves from then on.
    if (static_cast<size_t>(atlas->Fonts.Size) >= max_font_sizes)
        g_font_file.clear();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    return ImGui_ImplOpenGL3_CreateFontsTexture();
}

WidgetPainter::WidgetPainter() = default;

WidgetPainter::~WidgetPainter()
{
    for (auto& [name, t] : m_textures)
        if (t.id != 0)
            glDeleteTextures(1, &t.id);
}

const WidgetPainter::Texture* WidgetPainter::texture(const std::string& sprite)
{
    if (sprite.empty())
        return nullptr;
    auto it = m_textures.find(sprite);
    if (it == m_textures.end()) {
        Texture t;
        // The content library reports a missing or broken file; remembering the
        // failure keeps it to one report.
        if (const Sprite* s = Sprite::find(sprite); s && s->width() > 0 && s->height() > 0)
            t = {upload(*s), s->width(), s->height(), s->slice()};
        it = m_textures.emplace(sprite, t).first;
    }
    return it->second.id != 0 ? &it->second : nullptr;
}

void WidgetPainter::paint(UiService& ui, ImDrawList& list)
{
    paint_widgets(ui, list);
    paint_gui(ui.gui(), list);
}

void WidgetPainter::paint_widgets(UiService& ui, ImDrawList& list)
{
    const float height = ui.screen_size().y;
    const Selectable* hovered = selectable_of(ui.widget_at(pointer()));
    const bool down = pointer_down();

    for (GameObject* object : ui.widgets_in_draw_order()) {
        const Frame frame = widget_frame(*object, height);
        const Rect bounds = RectTransform::screen_rect(*object);
        const glm::vec2 lo{bounds.x, height - (bounds.y + bounds.height)}, hi{bounds.x + bounds.width, height - bounds.y};

        auto* image = object->get_component<Image>();
        auto* selectable = object->get_component<Selectable>();
        Color tint{};
        if (selectable && selectable->enabled())
            tint = selectable->tint(look_of(*selectable, hovered, down));

        if (image && image->enabled()) {
            const Color color = image->color() * tint;
            if (const Texture* t = texture(image->sprite()))
                draw_sprite(list, *t, frame, {image->fill_amount(), image->preserve_aspect(), to_imgui(color)});
            else
                fill(list, span(frame, 0.0f, image->fill_amount()), to_imgui(color));
        } else if (!image && dynamic_cast<Button*>(selectable) && selectable->enabled()) {
            fill(list, frame, to_imgui(Color{0.27f, 0.43f, 0.67f, 0.9f} * tint));
        }

        if (auto* slider = object->get_component<Slider>(); slider && slider->enabled()) {
            // Track through the middle third, filled to the value, and a handle.
            const Frame track = frame.sub(0.0f, 0.35f, 1.0f, 0.65f);
            const float t = slider->normalized_value();
            fill(list, track, to_imgui(Color{0.16f, 0.16f, 0.16f, 0.8f} * tint));
            fill(list, span(track, 0.0f, t), to_imgui(Color{0.35f, 0.59f, 0.86f, 0.9f} * tint));
            const float half = 0.02f;
            fill(list, span(frame, std::max(0.0f, t - half), std::min(1.0f, t + half)), to_imgui(Color{0.92f, 0.92f, 0.92f, 1.0f} * tint));
        }
        if (auto* scrollbar = object->get_component<Scrollbar>(); scrollbar && scrollbar->enabled()) {
            fill(list, frame, to_imgui(Color{0.16f, 0.16f, 0.16f, 0.8f} * tint));
            const float from = scrollbar->value() * (1.0f - scrollbar->size());
            fill(list, span(frame, from, from + scrollbar->size()), to_imgui(Color{0.78f, 0.78f, 0.78f, 0.9f} * tint));
        }
        if (auto* text = object->get_component<Text>(); text && text->enabled()) {
            // Drawn at the size it has on screen (the interface scales with the
            // window), in whole pixels: the atlas holds that size, so it stays crisp.
            const float scale = glm::length(glm::vec2(RectTransform::local_to_screen(*object)[1]));
            const float size = std::max(1.0f, std::round(static_cast<float>(text->font_size()) * (scale > 0.0f ? scale : 1.0f)));
            text_in(list, text->text(), size, text->alignment(), to_imgui(text->color()), lo, hi);
        }
    }
}

void WidgetPainter::paint_gui(const Gui& gui, ImDrawList& list)
{
    const glm::vec2 at = gui.from_screen_point(pointer());
    const bool down = pointer_down();
    for (const GuiCommand& command : gui.commands()) {
        const auto c = command.screen_corners(); // tl, tr, br, bl in the top-left frame
        const Frame frame{c[0], c[1], c[2], c[3]};
        const Rect bounds = command.screen_bounds();
        const glm::vec2 lo{bounds.x, bounds.y}, hi{bounds.x + bounds.width, bounds.y + bounds.height};
        const GuiStyle& style = command.style;
        const float scale = glm::length(glm::vec2(command.matrix[1]));
        const bool is_button = command.kind == GuiCommandKind::Button;
        const bool hovered = is_button && bounds.contains(at);
        const Color tint = command.pressed || (hovered && down) ? Color{0.68f, 0.68f, 0.68f, 1.0f}
                           : hovered                                       ? Color{0.88f, 0.88f, 0.88f, 1.0f}
                                                                           : Color{};
        if (style.background.a > 0.0f)
            fill(list, frame, to_imgui(style.background * tint));
        const Texture* image = texture(style.image);
        if (image)
            draw_sprite(list, *image, frame, {1.0f, false, to_imgui(tint)});
        else if (!style.image.empty() && style.background.a <= 0.0f)
            fill(list, frame, IM_COL32(60, 60, 60, 150));
        if ((is_button || command.kind == GuiCommandKind::Box) && style.background.a <= 0.0f && style.image.empty()) {
            fill(list, frame, to_imgui(Color{0.24f, 0.24f, 0.28f, 0.8f} * tint));
            list.AddQuad(iv(frame.tl), iv(frame.tr), iv(frame.br), iv(frame.bl), IM_COL32(220, 220, 220, 200));
        }
        const float size = (style.font_size > 0 ? static_cast<float>(style.font_size) : 14.0f) * (scale > 0.0f ? scale : 1.0f);
        const TextAnchor alignment = command.kind == GuiCommandKind::Label ? style.alignment : TextAnchor::MiddleCenter;
        text_in(list, command.text, size, alignment, to_imgui(style.text_color), lo, hi, style.word_wrap || command.kind != GuiCommandKind::Label);
    }
}

} // namespace engine::render
