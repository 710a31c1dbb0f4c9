/*
 * Lowers its own x by 1 per frame and writes the position back with y and z unchanged.
 */
#include "effects/text_scroll.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"

ENGINE_REGISTER(textScroll, "textScroll") { }

void textScroll::on_first_frame() { t = &transform(); }

void textScroll::on_frame()
{
    if (engine::Transform* own = t.get()) {
        glm::vec3 p = own->position();
        p.x -= 1.0f;
        own->set_position(p);
    }
}
