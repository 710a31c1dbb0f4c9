#pragma once
// Paints the interface with Dear ImGui's draw lists: the retained widgets of every
// canvas in drawing order, then the calls the immediate-mode interface recorded this
// frame.
//
//   - An image draws its sprite (a texture made from the PNG the first time it is
//     needed, kept until the painter goes) tinted by its colour, filled from the left
//     to its fill amount, at its own proportions when it preserves its aspect, and
//     nine-sliced when the sprite has a border. Without a sprite it is a rectangle of
//     its colour. A sprite that cannot be loaded is reported once (by the content
//     library) and drawn as its colour.
//   - A button tints its image with its normal, highlighted (pointer over it),
//     pressed (held down on it) or disabled colour. A button without an image is a
//     plain block in the same tints; one whose image is switched off draws nothing,
//     which is how a two-image switch shows only its current state.
//   - Texts are drawn from a font rasterised by FreeType at the text's own size in
//     pixels: a size not yet in the font atlas is added and the atlas rebuilt before
//     the next frame (`update_fonts`), and until then, or once `max_font_sizes` are
//     loaded, the nearest loaded size at or above it is used. Sliders and scrollbars
//     draw a track and a handle.
//
// The painter holds no game state: it reads the widgets every frame. It needs the
// OpenGL context current when made, used and destroyed.

#include <string>
#include <unordered_map>

struct ImDrawList;

namespace engine {
class Gui;
class UiService;
} // namespace engine

namespace engine::render {

// Sets up the interface font: FreeType rasterises the first scalable font found on
// the system at a few starting sizes; without one, Dear ImGui's own small bitmap
// font (it scales, but blockily). Call it once after the ImGui context is made and
// before its renderer builds the font texture.
void load_interface_fonts();

class WidgetPainter {
public:
    WidgetPainter();
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // The retained widgets, then the immediate-mode interface, over what is drawn.
    void paint(UiService& ui, ImDrawList& list);
    void paint_widgets(UiService& ui, ImDrawList& list);
    void paint_gui(const Gui& gui, ImDrawList& list);

    struct Texture {
        unsigned id = 0; // 0: the sprite could not be loaded
        int width = 0;
        int height = 0;
        int slice = 0; // nine-slice border in pixels
    };
    // The texture of a sprite name; null when there is none (reported once).
    const Texture* texture(const std::string& sprite);
    // Textures made so far, including names that failed.
    size_t texture_count() const { return m_textures.size(); }

    // Adds the font sizes texts asked for since the last call to the atlas and
    // rebuilds its texture; call between frames (not between ImGui::NewFrame and
    // ImGui::Render). False when nothing changed.
    bool update_fonts();
    // How many sizes the atlas holds at most; texts of other sizes use the nearest.
    static constexpr size_t max_font_sizes = 28;

private:
    std::unordered_map<std::string, Texture> m_textures;
};

} // namespace engine::render
