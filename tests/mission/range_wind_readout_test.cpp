// The HUD's range finder and wind gauge, and the weapon shop's figures, which are
// the mission guns' own.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/kit/wind.h"
#include "engine/ui/text.h"
#include "menus/gun_selection.h"
#include "mission/range_wind_readout.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

TEST(RangeWindReadout, Texts)
{
    EXPECT_EQ(RangeWindReadout::range_text(63.6f), "RANGE 64 m");
    EXPECT_EQ(RangeWindReadout::range_text(0.0f), "RANGE 0 m");
    EXPECT_EQ(RangeWindReadout::range_text(-1.0f), "RANGE --");
    EXPECT_EQ(RangeWindReadout::range_text(NAN), "RANGE --");

    const glm::vec3 north(0.0f, 0.0f, 1.0f), east(1.0f, 0.0f, 0.0f);
    struct Case {
        glm::vec3 wind;    // where the air moves
        glm::vec3 forward; // where the player looks
        const char* text;
    };
    const Case cases[] = {
        {{-5.0f, 0.0f, 0.0f}, north, "WIND 5 m/s from 3 o'clock"},  // from the east, looking north: from the right
        {{5.0f, 0.0f, 0.0f}, north, "WIND 5 m/s from 9 o'clock"},
        {{0.0f, 0.0f, -4.0f}, north, "WIND 4 m/s from 12 o'clock"}, // in the face
        {{0.0f, 0.0f, 4.0f}, north, "WIND 4 m/s from 6 o'clock"},
        {{-5.0f, 0.0f, 0.0f}, east, "WIND 5 m/s from 12 o'clock"},  // turned into it
        {{-3.0f, 0.0f, -3.0f}, north, "WIND 4 m/s from 2 o'clock"},
        {{0.2f, 0.0f, 0.0f}, north, "WIND calm"},
        {{NAN, 0.0f, 0.0f}, north, "WIND calm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeWindReadout::wind_text(c.wind, c.forward), c.text);
}

TEST(RangeWindReadout, TheShippedHudShowsTheLevelsWindAndTheRangeToTheGround)
{
    auto game = test::Harness::boot({.content = "content", .seed = 2});
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    Constants::currentlevel = 1;
    game.load_scene("Desert Hunting");
    game.step();
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    game.run_for(1.0);
    const engine::Wind* wind = engine::Wind::current();
    ASSERT_NE(wind, nullptr) << "the first level has a wind";
    game.look(0.0f, -60.0f); // down at the sand in front
    game.run_for(0.5);
    const std::string range = game.find("Canvas/Gameplay/Range")->get_component<engine::Text>()->text();
    EXPECT_NE(range, "RANGE --");
    EXPECT_EQ(range.rfind("RANGE ", 0), 0u) << range;
    const std::string shown = game.find("Canvas/Gameplay/Wind")->get_component<engine::Text>()->text();
    EXPECT_NE(shown.find("WIND " + std::to_string(std::lround(wind->speed)) + " m/s from "), std::string::npos) << shown;
}

// What the shop says about a gun is what the gun in the mission does: power is its
// damage, capacity its magazine, speed its muzzle speed, zoom its magnification
// over the 60 degree view.
TEST(WeaponShopFigures, AreTheMissionGunsFigures)
{
    auto game = test::Harness::boot({.content = "content", .seed = 2});
    game.load_scene("WeaponSelection");
    game.step();
    std::vector<ObjectProperties> shop;
    for (auto* s : engine::find_all<Gun_Selection>())
        shop = s->ArGuns;
    ASSERT_FALSE(shop.empty());

    Constants::CurrentSelectedMode = GamePlayMode::Story;
    Constants::currentlevel = 1;
    game.load_scene("Desert Hunting");
    game.step();
    std::map<std::string, engine::Gun*> guns;
    for (engine::Transform* child : game.find("Player/Eye/Rack")->transform().children())
        if (auto* g = child->game_object().get_component<engine::Gun>())
            guns[child->game_object().name()] = g;
    for (const ObjectProperties& p : shop) {
        SCOPED_TRACE(p.Name);
        ASSERT_TRUE(guns.count(p.Name));
        const engine::Gun& g = *guns[p.Name];
        EXPECT_EQ(p.Power, std::to_string(std::lround(g.damage)));
        EXPECT_EQ(p.Capacity, std::to_string(g.magazine_size));
        EXPECT_EQ(p.Stability, std::to_string(std::lround(g.muzzle_speed)) + " m/s");
        const double zoom = std::tan(30.0 * M_PI / 180.0) / std::tan(g.zoom_field_of_view * 0.5 * M_PI / 180.0);
        EXPECT_EQ(p.Zoom, std::to_string(std::lround(zoom)) + "x");
    }
}

} // namespace
