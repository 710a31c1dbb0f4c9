// The mission player's death: the kit's death effects, then the end menu opened as
// "Mission Failed", once per death; a player who survives a hit opens nothing.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/ui/text.h"
#include "mission/gameover.h"
#include "player/mission_player.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

struct MissionScene {
    test::Harness game;
    MissionPlayer* player = nullptr;

    explicit MissionScene(const std::string& content = "tests/fixtures/player_health")
        : game(test::Harness::boot({.content = content}))
    {
        game.load_scene("Mission");
        game.step();
        player = engine::find_first<MissionPlayer>();
    }

    std::vector<Gameover*> menus() { return engine::find_all<Gameover>(); }
};

TEST(PlayerHealth, ABiteThatLeavesLessThanOneFailsTheMission)
{
    MissionScene s;
    ASSERT_NE(s.player, nullptr);
    // Content and the predator's bite reach it as the kit's player.
    EXPECT_EQ(s.game.find("FpsPlayer")->get_component<engine::FirstPersonPlayer>(), s.player);
    Constants::TotalKills = 5;
    Constants::EnemyCounter = 2;
    s.player->hit_points = 15.0f;

    s.player->apply_damage(15.0f, nullptr, true);
    EXPECT_FLOAT_EQ(s.player->hit_points, 0.0f);
    auto menus = s.menus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->Title->text(), "Mission Failed");
    EXPECT_EQ(menus[0]->TotalKilled->text(), "3");
    // The kit's death sound played.
    EXPECT_EQ(s.game.find("FpsPlayer")->get_component<engine::AudioSource>()->one_shots_playing(), 1u);

    // The menu stops game time on its first frame; the player stays dead.
    s.game.step();
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_TRUE(s.player->is_dead());
    EXPECT_EQ(s.game.engine().scenes().active_scene_name(), "Mission");
}

TEST(PlayerHealth, OneMenuPerDeathAndNoneForAHitSurvived)
{
    MissionScene s;
    s.player->hit_points = 16.0f;
    s.player->apply_damage(15.0f, nullptr, true);
    EXPECT_FLOAT_EQ(s.player->hit_points, 1.0f);
    EXPECT_TRUE(s.menus().empty());

    s.player->apply_damage(0.5f, nullptr, false);
    EXPECT_EQ(s.menus().size(), 1u);
    // Hits on a dead player open nothing more.
    s.player->apply_damage(15.0f, nullptr, true);
    s.game.step();
    EXPECT_EQ(s.menus().size(), 1u);
    EXPECT_EQ(s.player->deaths(), 1);
}

TEST(PlayerHealth, WithoutTheEndMenuTheDeathIsLogged)
{
    MissionScene s("tests/fixtures/player_health/no_menu");
    ASSERT_NE(s.player, nullptr);
    s.player->apply_damage(15.0f, nullptr, true);
    s.game.step();
    EXPECT_TRUE(s.player->is_dead());
    EXPECT_TRUE(s.menus().empty());
    EXPECT_GE(s.game.error_count(), 1u);
    EXPECT_TRUE(s.game.logged("Menus/Gameover"));
}

} // namespace
