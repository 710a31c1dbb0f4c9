#pragma once
// Lays out the active direct children of its object in a grid of equal cells, so a
// list filled at run time (a level list, say) needs no positions of its own.
//
// Cells are `cell_size` pixels apart by their centres plus `spacing`, `columns` to a
// row (at least 1), filled left to right and top to bottom. The whole block is
// centred on the object's own rectangle: each child's anchored position is set so
// that its pivot sits at the centre of its cell, which assumes the children anchor
// to their parent's centre (the default anchors). Children are placed again after
// every frame, so children added, removed or switched on and off during a frame are
// in place before the frame is drawn.
//
// Content: {"type": "GridLayout", "cell_size": [180, 180], "spacing": [20, 20], "columns": 3}

#include "engine/core/component.h"
#include "engine/core/reflection.h"

#include <glm/glm.hpp>

namespace engine {

class GridLayout final : public Behaviour {
public:
    glm::vec2 cell_size{100.0f}; // pixels
    glm::vec2 spacing{0.0f};     // pixels between neighbouring cells
    int columns = 1;             // cells per row; values below 1 count as 1

    // Places the children now (also done after every frame).
    void arrange();
    // The anchored position of cell `index` among `count` cells.
    glm::vec2 cell_position(int index, int count) const;

    void after_frame() override { arrange(); }
    static void reflect(TypeBuilder<GridLayout>& r);
};

} // namespace engine
