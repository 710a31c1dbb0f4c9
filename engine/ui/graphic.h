#pragma once
// The drawn widgets (texts and images) share a colour and whether they catch the
// pointer. A widget that catches the pointer stops presses and drags from reaching
// the widgets drawn below it.

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace engine {

class Graphic : public Component {
public:
    Color color() const { return m_color; }
    void set_color(Color c) { m_color = c; }
    float alpha() const { return m_color.a; }
    void set_alpha(float a) { m_color.a = a; }
    bool raycast_target() const { return m_raycast_target; }
    void set_raycast_target(bool on) { m_raycast_target = on; }

    static void reflect(TypeBuilder<Graphic>& r);

protected:
    Graphic() = default;

private:
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_raycast_target = true;
};

} // namespace engine
