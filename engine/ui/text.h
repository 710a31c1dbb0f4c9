#pragma once
// A text label: a string drawn in its rectangle with a colour (alpha fades it), a
// font size in pixels and an alignment. Texts do not catch the pointer by default,
// so a label on a button leaves the presses to the button.

#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"

#include <string>

namespace engine {

class Text final : public Graphic {
public:
    Text() { set_raycast_target(false); }

    const std::string& text() const { return m_text; }
    void set_text(std::string text) { m_text = std::move(text); }
    int font_size() const { return m_font_size; }
    void set_font_size(int size) { m_font_size = size > 0 ? size : 1; }
    TextAnchor alignment() const { return m_alignment; }
    void set_alignment(TextAnchor a) { m_alignment = a; }

    void on_create() override;
    static void reflect(TypeBuilder<Text>& r);

private:
    std::string m_text;
    int m_font_size = 14;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
};

} // namespace engine
