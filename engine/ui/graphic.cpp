/*
 * Registers the drawn widgets with reflection, which binds content to their private fields and so
 * goes around the setters. The on_create hooks then put the loaded font size and fill amount
 * through the code their setters use.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(Graphic, "Graphic") { Graphic::reflect(r); }
ENGINE_REGISTER(Text, "Text") { Text::reflect(r); }
ENGINE_REGISTER(Image, "Image") { Image::reflect(r); }

void Graphic::reflect(TypeBuilder<Graphic>& r)
{
    r.field("color", &Graphic::m_color);
    r.field("raycast_target", &Graphic::m_raycast_target);
}

void Text::reflect(TypeBuilder<Text>& r)
{
    r.base<Graphic>();
    r.field("text", &Text::m_text);
    r.field("font_size", &Text::m_font_size);
    r.field("alignment", &Text::m_alignment);
}

void Text::on_create() { set_font_size(m_font_size); }

void Image::reflect(TypeBuilder<Image>& r)
{
    r.base<Graphic>();
    r.field("sprite", &Image::m_sprite);
    r.field("fill_amount", &Image::m_fill_amount);
    r.field("preserve_aspect", &Image::m_preserve_aspect);
}

void Image::on_create() { m_fill_amount = clamp_fill(m_fill_amount); }

float Image::clamp_fill(float amount)
{
    // Comparisons with NaN are false, so std::clamp would hand it back unchanged; it becomes an
    // empty fill instead.
    if (std::isnan(amount))
        return 0.0f;
    return std::clamp(amount, 0.0f, 1.0f);
}

} // namespace engine
