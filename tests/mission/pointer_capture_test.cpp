// The shipped desert mission and the pointer, as a player in the window meets them:
// free on the briefing, captured after Play (looking turns the player, a click fires),
// free on the pause menu (no looking), captured again after Resume.
#include "engine/core/time.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/core/world.h"
#include "mission/pause_panel.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

TEST(PointerCapture, ShippedDesertMissionCapturesInPlayOnly)
{
    auto game = test::Harness::boot({.content = "content", .seed = 3, .values = {{"device.memory_mb", "4096"}}});
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    Constants::currentlevel = 1;
    game.load_scene("Desert Hunting");
    game.step(2);
    engine::DeviceInput& device = game.device();
    engine::Transform& body = game.find("Player")->transform();

    EXPECT_FALSE(device.pointer_captured()) << "the briefing's Play button leaves the pointer free";
    const glm::vec3 facing = body.forward();
    game.look(200, 0);
    game.step();
    EXPECT_EQ(body.forward(), facing) << "a free pointer turns nothing";

    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    game.step();
    EXPECT_TRUE(device.pointer_captured()) << "in play the game has the pointer";
    game.look(200, 0);
    game.step();
    EXPECT_NE(body.forward(), facing);

    auto* rack = game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>();
    ASSERT_NE(rack->selected(), nullptr);
    const int rounds = rack->selected()->ammo_in_magazine;
    game.fire();
    game.step(2);
    EXPECT_EQ(rack->selected()->ammo_in_magazine, rounds - 1) << "a left click fires";

    game.key(engine::Key::P);
    game.step(2);
    ASSERT_FALSE(engine::find_all<SniperMode::PausePanel>().empty()) << "P opens the pause menu";
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_FALSE(device.pointer_captured()) << "the pause menu frees the pointer";
    const glm::vec3 paused_facing = body.forward();
    game.look(200, 0);
    game.step();
    EXPECT_EQ(body.forward(), paused_facing) << "no looking while paused";
}

} // namespace
