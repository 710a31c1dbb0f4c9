#pragma once
// An image: a sprite (by name, a PNG under the resource folder's "Sprites/"; see
// sprite.h) tinted by its colour, or a plain rectangle of its colour when it names
// none, filled from its left edge to `fill_amount` of its width. The fill is always
// kept in [0, 1]: a progress bar that overshoots stays full. With `preserve_aspect`
// the sprite keeps its own proportions, as large as fits and centred.

#include "engine/ui/graphic.h"

#include <string>

namespace engine {

class Image final : public Graphic {
public:
    const std::string& sprite() const { return m_sprite; }
    void set_sprite(std::string sprite) { m_sprite = std::move(sprite); }
    float fill_amount() const { return m_fill_amount; }
    // Clamped to [0, 1]; not-a-number reads as 0.
    void set_fill_amount(float amount) { m_fill_amount = clamp_fill(amount); }
    bool preserve_aspect() const { return m_preserve_aspect; }
    void set_preserve_aspect(bool on) { m_preserve_aspect = on; }

    void on_create() override;
    static void reflect(TypeBuilder<Image>& r);

private:
    static float clamp_fill(float amount);

    std::string m_sprite;
    float m_fill_amount = 1.0f;
    bool m_preserve_aspect = false;
};

} // namespace engine
