#pragma once
// Paints the interface with Dear ImGui's draw lists: the retained widgets of every
// canvas in drawing order (images as coloured rectangles with their fill, texts,
// buttons, sliders, scrollbars), then the calls the immediate-mode interface
// recorded this frame. Sprites are drawn as their tint; the look is plain but every
// widget is where it is and as big as it is.

struct ImDrawList;

namespace engine {
class Gui;
class UiService;
}

namespace engine::render {

void paint_widgets(UiService& ui, ImDrawList& list);
void paint_gui(const Gui& gui, ImDrawList& list);

} // namespace engine::render
