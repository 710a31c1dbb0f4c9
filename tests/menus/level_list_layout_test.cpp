// The shipped level list laid out for the screen: every level button on the screen,
// none overlapping another or the map and back buttons, whatever the progress moved
// the list's content to, at the usual size and at smaller and larger windows.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "menus/level_selection.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads the shipped level list at several window sizes and stored progress values and measures the
// screen rectangles of its buttons. Each level button must lie within the window and apart from
// the fixed controls and from the level buttons before it. Two small rectangle checks do the
// geometry, and a final click shows that the back button can really be pressed.
bool inside(const engine::Rect& r, glm::vec2 screen)
{
    // Touching the window's edge is allowed, but a rectangle without width or height fails, so a
    // collapsed button does not pass as being on the screen.
    return r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= screen.x && r.y + r.height <= screen.y && r.width > 0.0f && r.height > 0.0f;
}

// The comparisons are strict, so neighbours may share an edge: spans 0 to 100 and 100 to 200 do
// not overlap, because 100 < 100 is false.
bool overlap(const engine::Rect& a, const engine::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(LevelListLayout, EveryLevelButtonIsOnTheScreenApartFromTheOthers)
{
    struct Case {
        int width, height, progress;
    };
    for (const Case& c : {Case{1280, 720, 0}, Case{1280, 720, 5}, Case{1024, 600, 2}, Case{1920, 1080, 11}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", progress " + std::to_string(c.progress));
        auto game = test::Harness::boot(
            {.content = "content", .values = {{"screen.width", std::to_string(c.width)}, {"screen.height", std::to_string(c.height)}}});
        // Stored before the scene loads, because progress decides how far the list's content is
        // moved.
        engine::Prefs::set_int(PrefKeys::UnlockLeveld, c.progress);
        game.load_scene("LevelSelection");
        game.step(2);
        const glm::vec2 screen(static_cast<float>(c.width), static_cast<float>(c.height));
        auto* list = engine::find_first<LevelSelection>();
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->buttons.size(), 6u);
        // Starts with the four fixed controls and grows by each level button once it is checked.
        // Every button is thus compared with all earlier ones, and each pair is tested once.
        std::vector<engine::Rect> taken;
        for (const char* fixed : {"Canvas/Desert", "Canvas/Industry", "Canvas/Back", "Canvas/Title"})
            taken.push_back(engine::RectTransform::screen_rect(*game.find(fixed)));
        for (size_t j = 0; j < list->buttons.size(); ++j) {
            const engine::Rect r = engine::RectTransform::screen_rect(list->buttons[j]->game_object());
            EXPECT_TRUE(inside(r, screen)) << "level " << j + 1 << " at " << r.x << ", " << r.y;
            for (const engine::Rect& other : taken)
                EXPECT_FALSE(overlap(r, other)) << "level " << j + 1;
            taken.push_back(r);
        }
        // Relies on the fixed controls having been added first, at positions 0 to 3.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(inside(taken[i], screen)) << "fixed control " << i;
        EXPECT_TRUE(game.click("Canvas/Back"));
    }
}

} // namespace
