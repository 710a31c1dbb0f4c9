// The mission's tally (the trophy book's kills) and the completion menu's stars, on the shipped desert
// mission: rounds, kills and the clock from Play to the last kill make the rating
// the menu shows and the level list keeps.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/ui/image.h"
#include "mission/gameover.h"
#include "mission/hunted_character.h"
#include "mission/mission_stars.h"
#include "mission/mission_tally.h"
#include "state/constants.h"
#include "state/star_rating.h"
#include "state/trophy_table.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class MissionTallyTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.content = "content", .seed = 3, .values = {{"device.memory_mb", "4096"}}});

    void start_level(int level, GamePlayMode mode = GamePlayMode::Story)
    {
        Constants::currentlevel = level;
        Constants::CurrentSelectedMode = mode;
        game.load_scene("Desert Hunting");
        game.step();
        ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
        game.run_for(3.2); // the first stags come out
    }

    engine::WeaponRack& rack() { return *game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>(); }

    // Fires `misses` rounds into the sky, then kills every animal the level asks for.
    void hunt(int misses)
    {
        engine::Transform& eye = game.find("Player/Eye")->transform();
        for (int i = 0; i < misses; ++i) {
            eye.look_at(eye.position() + glm::vec3(0.0f, 10.0f, 1.0f));
            while (!rack().fire())
                game.step();
            game.step();
        }
        for (int frame = 0; frame < 3000 && Constants::EnemyCounter > 0; ++frame) {
            // The nearest animal (the rounds drop and drift: a far rabbit is a poor
            // mark), but never one standing in a carcass: which of the two a round
            // strikes first would be a tie, and the carcass lies there for 4 s.
            const auto animals = engine::find_all<HuntedCharacter>();
            auto in_carcass = [&](const HuntedCharacter& live) {
                return std::any_of(animals.begin(), animals.end(), [&](const HuntedCharacter* dead) {
                    return dead->is_dead() &&
                           glm::distance(dead->transform().position(), live.transform().position()) < 1.5f;
                });
            };
            HuntedCharacter* target = nullptr;
            float nearest = 0.0f;
            for (auto* animal : animals) {
                const float d = glm::distance(animal->transform().position(), eye.position());
                if (!animal->is_dead() && !in_carcass(*animal) && (!target || d < nearest)) {
                    target = animal;
                    nearest = d;
                }
            }
            if (target) {
                eye.look_at(target->transform().position());
                rack().fire();
            }
            game.step();
        }
        ASSERT_EQ(Constants::EnemyCounter, 0);
    }

    // A part of the completion menu, shown or not.
    engine::GameObject& part(const std::string& path)
    {
        return game.find("Gameover")->transform().find(path)->game_object();
    }

    Gameover* completion_menu()
    {
        game.run_for(3.5);
        auto menus = engine::find_all<Gameover>();
        return menus.size() == 1 ? menus.front() : nullptr;
    }
};

TEST_F(MissionTallyTest, TheRatingIsShownOnTheCompletionMenuAndKept)
{
    ASSERT_NO_FATAL_FAILURE(start_level(1));
    ASSERT_NO_FATAL_FAILURE(hunt(0));
    MissionTally* tally = MissionTally::current.get();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->kills(), 2);
    EXPECT_GE(tally->rounds(), 2);
    EXPECT_GT(tally->seconds(), 3.0f);
    // Each kill is in the trophy book with its map, level and shot.
    const std::vector<Trophy> kept = TrophyTable::all();
    ASSERT_EQ(kept.size(), 2u);
    for (const Trophy& t : kept) {
        EXPECT_FALSE(t.animal.empty());
        EXPECT_EQ(t.map, "desert");
        EXPECT_EQ(t.level, 1);
        EXPECT_GT(t.distance, 0.0f);
        EXPECT_FALSE(t.weapon.empty());
    }

    Gameover* menu = completion_menu();
    ASSERT_NE(menu, nullptr);
    const int stars = StarRating::best("desert", 1);
    EXPECT_EQ(stars, StarRating::stars({}, tally->kills(), tally->rounds(), tally->seconds(), 150.0f));
    EXPECT_TRUE(part("Panel/Stars").active_self());
    const auto* lit = part("Panel/Stars/One").get_component<engine::Image>();
    EXPECT_EQ(lit->color(), MissionStars().Earned);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST_F(MissionTallyTest, MissedRoundsCostTheAccuracyStar)
{
    ASSERT_NO_FATAL_FAILURE(start_level(1));
    ASSERT_NO_FATAL_FAILURE(hunt(4)); // 2 kills for at least 6 rounds
    MissionTally* tally = MissionTally::current.get();
    EXPECT_GE(tally->rounds(), 6);
    ASSERT_NE(completion_menu(), nullptr);
    EXPECT_EQ(StarRating::best("desert", 1), tally->seconds() <= 75.0f ? 2 : 1);
    const auto* third = part("Panel/Stars/Three").get_component<engine::Image>();
    EXPECT_EQ(third->color(), MissionStars().Unearned);
}

TEST_F(MissionTallyTest, AContractHasNoLevelToRate)
{
    ASSERT_NO_FATAL_FAILURE(start_level(1, GamePlayMode::ContractKilling));
    ASSERT_NO_FATAL_FAILURE(hunt(0));
    ASSERT_NE(completion_menu(), nullptr);
    EXPECT_FALSE(part("Panel/Stars").active_self()) << "no stars on the contract's menu";
    EXPECT_EQ(StarRating::best("desert", 1), 0);
}

} // namespace
