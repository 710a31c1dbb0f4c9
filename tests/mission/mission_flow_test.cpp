// A hunting mission played from its first frame to its end menu, the way a player
// does it: press Play, wait for the opening wave, aim the camera at each animal and
// fire the rack's gun (the shot is a ray; nothing calls the damage directly).
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/gameover.h"
#include "mission/hunted_character.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MissionFlow : public ::testing::Test {
protected:
    test::Harness game =
        test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3, .values = {{"device.memory_mb", "4096"}}});

    void SetUp() override
    {
        Constants::CurrentSelectedMode = GamePlayMode::Story;
        Constants::currentlevel = 1;
        Constants::TotalKills = 40; // left over from an earlier mission
        engine::Prefs::set_int(PrefKeys::score, 100);
        game.load_scene("Desert Hunting");
        game.step();
        ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
        game.run_for(2.2); // the opening wave: the stag at 1 s, the boar at 2 s
        ASSERT_NE(game.find("Stag"), nullptr);
        ASSERT_NE(game.find("Boar"), nullptr);
    }

    engine::WeaponRack& rack() { return *game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>(); }

    // Aims the main camera at the animal and fires whenever the gun is ready, until
    // it is dead.
    void hunt(const std::string& name)
    {
        engine::GameObject* target = game.find(name);
        ASSERT_NE(target, nullptr) << name;
        auto* damage = target->get_component<HuntedCharacter>();
        engine::Transform& eye = game.find("Player/Eye")->transform();
        for (int frame = 0; frame < 600 && !damage->is_dead(); ++frame) {
            eye.look_at(target->transform().position());
            rack().fire();
            game.step();
        }
        ASSERT_TRUE(damage->is_dead()) << name << " survived the shots";
        ASSERT_TRUE(rack().selected()->last_shot().hit);
    }

    std::string enemies_left() { return game.find("Canvas/Gameplay/EnemyLeft")->get_component<engine::Text>()->text(); }

    Gameover* only_menu()
    {
        auto menus = engine::find_all<Gameover>();
        EXPECT_EQ(menus.size(), 1u);
        return menus.empty() ? nullptr : menus.front();
    }
};

TEST_F(MissionFlow, KillingTheTargetCompletesTheMissionOnceAndPays)
{
    EXPECT_EQ(enemies_left(), "Animals Left : 2");

    hunt("Stag");
    EXPECT_TRUE(game.logged("left : 1"));
    EXPECT_EQ(enemies_left(), "Animals Left : 1");
    EXPECT_NE(game.find("Rabbit"), nullptr) << "the spawner replaced the stag";

    hunt("Boar");
    EXPECT_TRUE(game.logged("left : 0"));
    EXPECT_EQ(enemies_left(), "Animals Left : 0");

    // One more kill before the menu comes: the counter goes below 0, the text does
    // not, and no second completion is asked for.
    hunt("Rabbit");
    EXPECT_EQ(Constants::EnemyCounter, -1);
    EXPECT_EQ(enemies_left(), "Animals Left : 0");
    EXPECT_TRUE(engine::find_all<Gameover>().empty());

    game.run_for(3.0);
    Gameover* menu = only_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Title->text(), "Mission Complete");
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);
    const int reward = std::stoi(menu->Reward->text());
    EXPECT_GE(reward, 20);
    EXPECT_LT(reward, 40);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 100 + 3 * 3 + reward) << "three reported deaths and the reward";
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::UnlockLeveld), 1) << "level 2 of the list unlocks";
    EXPECT_EQ(menu->TotalKilled->text(), "1");
    EXPECT_TRUE(menu->NextButton->active_self()) << "the catalogue has a level 2";

    game.run_for(5.0);
    EXPECT_EQ(engine::find_all<Gameover>().size(), 1u);
    EXPECT_NE(game.find("Boar"), nullptr) << "time stands: the bodies stay";
}

TEST_F(MissionFlow, FailedMissionShowsTheKillsMadeAndPaysNothing)
{
    hunt("Stag");
    const int score = engine::Prefs::get_int(PrefKeys::score);

    engine::Ref<engine::GameObject> object = engine::instantiate("Menus/Gameover");
    ASSERT_TRUE(object);
    object->get_component<Gameover>()->LevelFailedCall();
    game.step();
    Gameover* menu = only_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Title->text(), "Mission Failed");
    EXPECT_EQ(menu->TotalKilled->text(), "1") << "target 2, one left";
    EXPECT_EQ(menu->Reward->text(), "0");
    EXPECT_FALSE(menu->NextButton->active_self());
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);

    const size_t animals = engine::find_all<HuntedCharacter>().size();
    game.run_for(5.0);
    EXPECT_EQ(engine::find_all<HuntedCharacter>().size(), animals) << "no spawns or removals while time stands";
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), score);
    EXPECT_FALSE(engine::Prefs::has_key(PrefKeys::UnlockLeveld));
    EXPECT_EQ(game.error_count(), 0u);
}

TEST_F(MissionFlow, PlayersDeathFailsTheMission)
{
    hunt("Stag");
    auto* player = engine::find_first<engine::FirstPersonPlayer>();
    ASSERT_NE(player, nullptr);
    player->apply_damage(player->hit_points + 10.0f, nullptr, true);
    game.step();
    Gameover* menu = only_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Title->text(), "Mission Failed");
    EXPECT_EQ(menu->TotalKilled->text(), "1");
    EXPECT_EQ(menu->Reward->text(), "0");
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);
    player->apply_damage(5.0f, nullptr, true);
    game.step(3);
    EXPECT_EQ(engine::find_all<Gameover>().size(), 1u) << "a dead player fails the mission once";
}

} // namespace
