// The grid layout: cells centred as a block, rows from the top, inactive children
// left out, children added during a frame placed before it is drawn.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Checks the cell arithmetic on a bare GridLayout, then on real children of a canvas after a frame
// has run. Positions are offsets of cell centres from the middle of the block, with y pointing up,
// so the first row has the largest y.
TEST(GridLayout, CellsAreCentredAsABlockRowsFromTheTop)
{
    engine::GridLayout grid;
    grid.cell_size = {100.0f, 50.0f};
    grid.spacing = {20.0f, 10.0f};
    grid.columns = 3;
    struct Case {
        int index, count;
        glm::vec2 at;
    };
    // Cells repeat every 120 across and 60 down, size plus spacing. Two cells use two columns, so
    // they sit at -60 and 60; index 3 of 4 starts a second row at the left, {-120, -30}, as a
    // short last row is not centred by itself.
    for (const Case& c : {Case{0, 1, {0, 0}}, Case{0, 2, {-60, 0}}, Case{1, 2, {60, 0}}, Case{0, 6, {-120, 30}},
                          Case{2, 6, {120, 30}}, Case{3, 6, {-120, -30}}, Case{3, 4, {-120, -30}}, Case{6, 7, {-120, -60}}}) {
        EXPECT_EQ(grid.cell_position(c.index, c.count), c.at) << c.index << " of " << c.count;
    }
    grid.columns = 0; // counts as one column
    EXPECT_EQ(grid.cell_position(1, 2), glm::vec2(0.0f, -30.0f));
}

TEST(GridLayout, PlacesActiveChildrenOnScreenAfterTheFrame)
{
    auto game = test::Harness::boot({});
    auto& canvas = game.engine().create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    auto& list = game.engine().create_object("List", &canvas.transform());
    list.add_component<engine::RectTransform>();
    auto& grid = list.add_component<engine::GridLayout>();
    grid.cell_size = {200.0f, 200.0f};
    grid.columns = 2;
    std::vector<engine::GameObject*> cells;
    for (int i = 0; i < 3; ++i) {
        auto& cell = game.engine().create_object("Cell" + std::to_string(i), &list.transform());
        cell.add_component<engine::RectTransform>().set_size_delta({180.0f, 180.0f});
        cells.push_back(&cell);
    }
    // Two active cells remain, so they share one row and the third cell takes the second place.
    cells[1]->set_active(false);
    game.step();
    const glm::vec2 centre = engine::RectTransform::screen_size() * 0.5f;
    EXPECT_EQ(engine::RectTransform::screen_rect(*cells[0]).center(), centre + glm::vec2(-100.0f, 0.0f));
    EXPECT_EQ(engine::RectTransform::screen_rect(*cells[2]).center(), centre + glm::vec2(100.0f, 0.0f));
    cells[1]->set_active(true);
    game.step();
    // With three active again, the last cell wraps to the left of a second row.
    EXPECT_EQ(engine::RectTransform::screen_rect(*cells[1]).center(), centre + glm::vec2(100.0f, 100.0f));
    EXPECT_EQ(engine::RectTransform::screen_rect(*cells[2]).center(), centre + glm::vec2(-100.0f, -100.0f));
}

} // namespace
