/*
 * Places an object's active direct children in a block of equal cells centred on the origin.
 * arrange collects the children first, because cell_position needs the final count to centre the
 * block, and only then moves them. Inactive children take no index and so leave no gap.
 */
#include "engine/ui/grid_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

namespace engine {

ENGINE_REGISTER(GridLayout, "GridLayout") { GridLayout::reflect(r); }

void GridLayout::reflect(TypeBuilder<GridLayout>& r)
{
    r.field("cell_size", &GridLayout::cell_size);
    r.field("spacing", &GridLayout::spacing);
    r.field("columns", &GridLayout::columns);
    r.method("arrange", &GridLayout::arrange);
}

glm::vec2 GridLayout::cell_position(int index, int count) const
{
    const int per_row = std::max(columns, 1);
    // A list shorter than one row is centred on the columns it fills: 2 cells with 3 columns sit
    // half a step either side of the centre.
    const int used_columns = std::min(per_row, std::max(count, 1));
    // Rounds up: 5 cells at 3 per row make (5 + 2) / 3 = 2 rows. With a step of 200, index 4 then
    // lands at (0, -100).
    const int rows = (std::max(count, 1) + per_row - 1) / per_row;
    const glm::vec2 step = cell_size + spacing;
    const int column = index % per_row;
    const int row = index / per_row;
    // Centre of the block at the origin; row 0 at the top (y grows upwards).
    const float x = (static_cast<float>(column) - static_cast<float>(used_columns - 1) * 0.5f) * step.x;
    const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * step.y;
    return {x, y};
}

void GridLayout::arrange()
{
    std::vector<Transform*> placed;
    Transform& own = transform();
    for (size_t i = 0; i < own.child_count(); ++i) {
        Transform* child = own.child(i);
        if (child && child->game_object().active_self())
            placed.push_back(child);
    }
    const int count = static_cast<int>(placed.size());
    for (int i = 0; i < count; ++i) {
        const glm::vec2 at = cell_position(i, count);
        const glm::vec3 old = placed[static_cast<size_t>(i)]->local_position();
        placed[static_cast<size_t>(i)]->set_local_position({at.x, at.y, old.z});
    }
}

} // namespace engine
