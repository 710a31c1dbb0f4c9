// The kill that ends a mission completes it even when the animal is removed before
// its own completion call falls due: a big cat shot while biting, or after it ran
// past the player.
#include "animals/custom_ai.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/ui/text.h"
#include "mission/gameover.h"
#include "mission/hunted_character.h"
#include "mission/level_clear_watch.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Shoots `target` with the rack's gun, aiming at its body; whether it died.
bool shoot(test::Harness& game, engine::GameObject& target)
{
    auto& rack = *game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>();
    engine::Transform& eye = game.find("Player/Eye")->transform();
    auto* damage = target.get_component<HuntedCharacter>();
    for (int frame = 0; frame < 120 && !damage->is_dead(); ++frame) {
        eye.look_at(target.transform().position());
        rack.fire();
        game.step();
    }
    return damage->is_dead();
}

} // namespace

TEST(LevelClearWatch, TheLastKillCompletesTheMissionWhenTheCatGoesFirst)
{
    struct Case {
        const char* what;
        float x;           // the cat's lane: 0 meets the player, 6 runs past
        float shoot_after; // seconds from its start
    };
    const Case cases[] = {{"shot while biting", 0.0f, 3.0f}, {"shot after running past", 6.0f, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = test::Harness::boot({.content = "content", .seed = 2});
        Constants::CurrentSelectedMode = GamePlayMode::FreeHunting;
        game.load_scene("Free Hunting");
        game.step();
        ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
        game.step();
        Constants::EnemyCounter = 1; // this cat is the last one to kill

        engine::Ref<engine::GameObject> cat = engine::instantiate("Animals/Lion", {.position = glm::vec3(c.x, 1.0f, 30.0f)});
        game.run_for(c.shoot_after);
        ASSERT_TRUE(cat);
        ASSERT_TRUE(shoot(game, *cat));
        EXPECT_EQ(Constants::EnemyCounter, 0);

        engine::Time::set_scale(1.0f); // the cat's slow motion, out of the way of the count
        game.run_for(2.5);
        EXPECT_FALSE(cat) << "removed before its completion call fell due";
        EXPECT_TRUE(engine::find_all<Gameover>().empty()) << "the completion waits its 3 s";
        game.run_for(0.6);
        auto menus = engine::find_all<Gameover>();
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus.front()->Title->text(), "Mission Complete");
        EXPECT_EQ(engine::Time::scale(), 0.0f);
        EXPECT_TRUE(engine::find_all<LevelClearWatch>().empty()) << "the watch removed itself";
    }
}
