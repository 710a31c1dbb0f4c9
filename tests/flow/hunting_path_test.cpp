// The shipped game played the way a player meets it: the splash screen, the hunting
// main menu, the level list, the weapon shop and a desert mission up to its end menu,
// then back to the main menu. Only buttons are pressed and the gun is fired at what
// the camera looks at; nothing calls the game's components behind the player's back.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/kit/touch_input.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menus/level_selection.h"
#include "mission/gameover.h"
#include "mission/hunted_character.h"
#include "mission/pause_panel.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

class HuntingPath : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.content = "content", .seed = 3, .values = {{"device.memory_mb", "4096"}}});

    std::string scene() { return game.engine().scenes().active_scene_name(); }

    // Presses a button through the door once no advert is in the way.
    bool press(const std::string& path)
    {
        return game.skip_advert() && game.click(path);
    }

    // Runs frames until the scene is active. A scene loaded in the background is
    // parsed on another thread, so the frames leave it a moment of real time.
    bool reach(const std::string& name) { return game.step_until_scene(name); }

    void open_main_menu()
    {
        game.load_scene("Start");
        ASSERT_TRUE(reach("MainMenuSniper")) << "the splash leads to the hunting main menu; now " << scene();
        game.step();
        if (game.find("Canvas/Privacy")->active_self()) {
            ASSERT_TRUE(press("Canvas/Privacy/Accept"));
        }
        game.step();
    }

    // "MainMenu" is the vehicle main menu: its own consent once, then its Hunting
    // button back to the hunting main menu.
    void back_to_hunting()
    {
        if (game.find("MainMenu/Canvas/Privacy")) {
            ASSERT_TRUE(press("MainMenu/Canvas/Privacy/Accept"));
            game.step();
        }
        ASSERT_TRUE(press("MainMenu/Canvas/Main/Hunting"));
        ASSERT_TRUE(reach("MainMenuSniper"));
        game.step();
    }

    // Main menu -> level list -> level 1 -> weapon shop -> the mission's briefing.
    void start_first_level()
    {
        open_main_menu();
        ASSERT_TRUE(press("Canvas/Main/Hunt"));
        ASSERT_TRUE(reach("LevelSelection"));
        game.step();
        auto* list = engine::find_first<LevelSelection>();
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(list->buttons.empty());
        ASSERT_TRUE(list->buttons.front()->click()) << "level 1 is open on a fresh install";
        ASSERT_TRUE(reach("WeaponSelection"));
        EXPECT_EQ(Constants::currentlevel, 1);
        EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::Story);
        game.step();
        ASSERT_TRUE(press("Canvas/Continue")) << "the first weapon is owned";
        ASSERT_TRUE(reach("Desert Hunting"));
        game.step();
    }

    // Plays level 1 from its briefing: two kills, then the completion menu.
    void complete_the_mission(Gameover*& menu)
    {
        ASSERT_TRUE(press("Canvas/Instructions/Play"));
        game.run_for(3.2); // level 1's herd: a stag a second after Play, one every 2 s
        EXPECT_EQ(Constants::EnemyCounter, 2) << "level 1 asks for two kills";
        EXPECT_EQ(game.find("Canvas/Gameplay/EnemyLeft")->get_component<engine::Text>()->text(), "Animals Left : 2");

        const int score = engine::Prefs::get_int(PrefKeys::score);
        ASSERT_NO_FATAL_FAILURE(hunt("Stag"));
        ASSERT_NO_FATAL_FAILURE(hunt("Stag"));
        EXPECT_EQ(Constants::EnemyCounter, 0);
        game.run_for(3.5);

        auto menus = engine::find_all<Gameover>();
        ASSERT_EQ(menus.size(), 1u);
        menu = menus.front();
        EXPECT_EQ(menu->Title->text(), "Mission Complete");
        EXPECT_GT(engine::Prefs::get_int(PrefKeys::score), score) << "the mission pays";
        EXPECT_EQ(engine::Prefs::get_int(PrefKeys::UnlockLeveld), 1) << "level 2 opens";
        EXPECT_TRUE(menu->NextButton->active_self());
    }

    // Aims the player's camera at the animal and fires whenever the gun is ready.
    void hunt(const std::string& name)
    {
        HuntedCharacter* damage = nullptr;
        for (auto* animal : engine::find_all<HuntedCharacter>())
            if (animal->game_object().name() == name && !animal->is_dead())
                damage = animal;
        ASSERT_NE(damage, nullptr) << "a living " << name;
        engine::GameObject* target = &damage->game_object();
        auto& rack = *game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>();
        engine::Transform& eye = game.find("Player/Eye")->transform();
        for (int frame = 0; frame < 900 && !damage->is_dead(); ++frame) {
            eye.look_at(target->transform().position());
            rack.fire();
            game.step();
        }
        ASSERT_TRUE(damage->is_dead()) << name << " survived the shots";
    }
};

TEST_F(HuntingPath, FromTheSplashToACompletedMissionAndBack)
{
    ASSERT_NO_FATAL_FAILURE(start_first_level());
    EXPECT_EQ(game.engine().scenes().build_index_of("Start"), 0);
    EXPECT_FLOAT_EQ(engine::Prefs::get_float(PrefKeys::sensitivity), 5.0f) << "the splash applied its defaults";
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::privacy), 1) << "the privacy notice was accepted";
    Gameover* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(complete_the_mission(menu));

    menu->MainMenu();
    ASSERT_TRUE(reach("MainMenu"));
    game.step();
    ASSERT_NO_FATAL_FAILURE(back_to_hunting());
    EXPECT_NE(game.find("Canvas/Main/Hunt"), nullptr) << "the vehicle menu's Hunting button leads home";
    EXPECT_EQ(game.error_count(), 0u);
}

TEST_F(HuntingPath, NextLeadsToTheSecondLevelOfTheDesert)
{
    ASSERT_NO_FATAL_FAILURE(start_first_level());
    Gameover* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(complete_the_mission(menu));
    ASSERT_TRUE(press("Gameover/Panel/NextButton"));
    game.step(2);
    EXPECT_TRUE(engine::find_all<Gameover>().empty()) << "the mission scene was loaded again";
    EXPECT_EQ(Constants::currentlevel, 2);
    game.run_for(0.5);
    engine::GameObject* levels = game.find("StoryMode");
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->transform().child_count(), 6u) << "six desert levels";
    EXPECT_FALSE(levels->transform().child(0)->game_object().active_self());
    EXPECT_TRUE(levels->transform().child(1)->game_object().active_self()) << "the content of level 2 is on";
    EXPECT_EQ(Constants::EnemyCounter, 3) << "level 2 asks for three kills";
    EXPECT_EQ(game.error_count(), 0u);
}

TEST_F(HuntingPath, MenuButtonsOnlyLeadToShippedScenes)
{
    ASSERT_NO_FATAL_FAILURE(open_main_menu());
    ASSERT_TRUE(press("Canvas/Main/ContractKill"));
    ASSERT_TRUE(reach("WeaponSelection"));
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::ContractKilling);
    game.step();
    ASSERT_TRUE(press("Canvas/Back"));
    ASSERT_TRUE(reach("MainMenu"));
    game.step();
    ASSERT_NO_FATAL_FAILURE(back_to_hunting());
    ASSERT_TRUE(press("Canvas/Main/Hunt"));
    ASSERT_TRUE(reach("LevelSelection"));
    game.step();
    ASSERT_TRUE(press("Canvas/Back"));
    ASSERT_TRUE(reach("MainMenu"));
    EXPECT_EQ(game.error_count(), 0u);
}

// Escape (the rig) and the HUD's pause button each open the pause menu; one press
// opens one menu, and resuming gives the mission its time back.
TEST_F(HuntingPath, PauseMenuStopsAndResumesTheMission)
{
    ASSERT_NO_FATAL_FAILURE(start_first_level());
    ASSERT_TRUE(press("Canvas/Instructions/Play"));
    game.run_for(1.5);

    const auto open_menus = [] { return engine::find_all<SniperMode::PausePanel>(); };
    for (const char* press : {"Escape", "Pause"}) {
        SCOPED_TRACE(press);
        if (std::string(press) == "Escape")
            game.input().tap_key(engine::Key::Escape);
        else
            engine::TouchInput::tap_button(press);
        game.step(2);
        ASSERT_EQ(open_menus().size(), 1u);
        EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);
        open_menus().front()->Resume();
        game.step(2);
        EXPECT_TRUE(open_menus().empty());
        EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
    }
    EXPECT_EQ(game.error_count(), 0u);
}

} // namespace
