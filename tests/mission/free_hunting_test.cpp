// The industry map's mission scene, "Free Hunting", as it ships: what each play mode
// switches on, the six story levels with their targets and animals, the night level's
// goggles and the snow level's start point.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/media/material.h"
#include "engine/media/media_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/gui.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"
#include "mission/gameover.h"
#include "mission/gui_controller.h"
#include "mission/hunted_character.h"
#include "mission/level_controller.h"
#include "mission/night_vision.h"
#include "player/enviro_active.h"
#include "state/constants.h"
#include "state/level_manager.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <set>
#include <string>
#include <vector>

namespace {

// Loads the industry mission scene in each play mode and checks which containers it switches on,
// which target it sets and which animals come. A Mission boots a harness, stores preferences, sets
// the static Constants and only then loads the scene, so the scene starts from known values. Tests
// look at the briefing first, call play() to begin the hunt and then run simulated time.
// Constants, preferences and EnviroActive::This are shared state that the assertions read
// directly, not through the harness.
constexpr const char* scene = "Free Hunting";
constexpr int story_levels = 6;

struct Mission {
    // A member initialiser runs before the constructor's body, so the engine is booted by the time
    // the body writes preferences and loads the scene.
    test::Harness game = test::Harness::boot({.content = "content", .seed = 11});

    // `stored`: preferences set to 1 before the scene loads (night flags, guns).
    Mission(GamePlayMode mode, int level = 1, const std::vector<std::string>& stored = {})
    {
        for (const std::string& key : stored)
            engine::Prefs::set_int(key, 1);
        Constants::CurrentSelectedMode = mode;
        Constants::currentlevel = level;
        // The counter is static and would otherwise keep what an earlier Mission in the same
        // process left. The free hunt test depends on starting from 0.
        Constants::EnemyCounter = 0;
        Constants::Key_ModeSelection = Constants::Key_LevelLockIndustry;
        game.load_scene(scene);
        game.step();
        game.run_for(0.2); // the controller's delayed level switch
    }

    // Takes an object that find() does not return as switched off. A path that names nothing gives
    // false as well, so the paths in EXPECT_FALSE checks must match the scene exactly.
    bool active(const std::string& path) { return game.find(path) != nullptr; }
    // ASSERT_TRUE leaves only this function when it fails; the calling test carries on with the
    // briefing still open.
    void play() { ASSERT_TRUE(game.click("Canvas/Instructions/Play")); }

    // The animals alive in the scene, by kind (template names; the big cats call
    // themselves "Lion " once they run).
    std::set<std::string> kinds()
    {
        std::set<std::string> out;
        for (HuntedCharacter* animal : engine::find_all<HuntedCharacter>()) {
            std::string name = animal->game_object().name();
            // Cuts at the first space, so "Lion " becomes "Lion". A name without a space is kept
            // whole, because find() then returns npos and substr takes everything.
            out.insert(name.substr(0, name.find(' ')));
        }
        return out;
    }
};

engine::Gui& gui(test::Harness& game) { return game.engine().service<engine::UiService>()->gui(); }

} // namespace

TEST(FreeHunting, EachStoryLevelSwitchesOnItsOwnContentTargetAndBriefing)
{
    // Collects the hint of each level; as a set keeps only distinct texts, six entries at the end
    // prove that no two levels share a briefing.
    std::set<std::string> briefings;
    for (int level = 1; level <= story_levels; ++level) {
        SCOPED_TRACE(level);
        Mission m(GamePlayMode::Story, level);
        // The briefing and the time come from the industry catalogue, whose kill list
        // tells the controller's target.
        const auto* catalogue = engine::load_asset<LevelManager>("LevelManagerIndustry");
        ASSERT_NE(catalogue, nullptr);
        ASSERT_GE(catalogue->Levels.size(), static_cast<size_t>(story_levels));
        const LevelManager::LevelInfo& info = catalogue->Levels[static_cast<size_t>(level - 1)];
        EXPECT_EQ(info.SceneName, scene);
        int kills = 0;
        // The catalogue lists kills per kind, so the target is their sum: 2 for level 1, up to 7
        // for level 6. The same number is expected in EnemyCounter further down.
        for (const AnimalCount& count : info.AnimalToKill)
            kills += count.Counts;
        EXPECT_EQ(kills, level + 1);
        ASSERT_FALSE(info.Discriptions.empty());
        // The hint has to contain the level's last description, not equal it, so other text may
        // stand around it.
        EXPECT_NE(GUI_Controller::hint.find(info.Discriptions.back()), std::string::npos) << GUI_Controller::hint;
        briefings.insert(GUI_Controller::hint);
        EXPECT_EQ(Constants::leveltime.at(static_cast<size_t>(level - 1)), static_cast<float>(info.Time_Limit));
        // Goes through all six containers, so it fails when a second level is active as well as
        // when the right one is not.
        for (int other = 1; other <= story_levels; ++other)
            EXPECT_EQ(m.active("StoryMode/Level" + std::to_string(other)), other == level) << other;
        EXPECT_EQ(Constants::EnemyCounter, level + 1) << "the hunting controller's target";
        EXPECT_FALSE(m.active("ZombieMode"));
        EXPECT_FALSE(m.active("FreeHunt"));
        EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::Story) << "the level's EnviroActive keeps the mode";
        ASSERT_TRUE(EnviroActive::This);
        // Compares addresses: the shared pointer must refer to the very container of this level,
        // not to another object with an EnviroActive.
        EXPECT_EQ(&EnviroActive::This->game_object(), m.game.find("StoryMode/Level" + std::to_string(level)));
        EXPECT_EQ(m.game.error_count(), 0u);
    }
    EXPECT_EQ(briefings.size(), static_cast<size_t>(story_levels));
}

TEST(FreeHunting, StoryLevelsDifferInTheirAnimals)
{
    // Played for a while after Play: the animals each level brings.
    const std::set<std::string> expected[story_levels] = {
        {"Rabbit", "Stag"},
        {"Stag", "Boar"},
        {"Duck", "Eagle", "Rabbit"},
        {"Wolf", "Boar"},
        {"Stag", "Wolf", "Rabbit"},
        {"Lion", "Boar", "Wolf", "Stag"},
    };
    for (int level = 1; level <= story_levels; ++level) {
        SCOPED_TRACE(level);
        Mission m(GamePlayMode::Story, level);
        // Must be checked before play(), as animals are expected from then on.
        if (level == 6) {
            EXPECT_TRUE(m.kinds().empty()) << "nothing runs at the player during the briefing";
        }
        m.play();
        m.game.run_for(4.5);
        // The sets must be equal, so a kind that does not belong to the level fails the test just
        // as a missing one does.
        EXPECT_EQ(m.kinds(), expected[level - 1]);
        EXPECT_GE(static_cast<int>(engine::find_all<HuntedCharacter>().size()), 2);
    }
}

TEST(FreeHunting, TheNightShiftIsDarkAndItsGogglesSwitchBothCameras)
{
    // Flags a mission of another scene left behind do not leak into this one.
    Mission m(GamePlayMode::Story, 4, {PrefKeys::Wolflevel4, PrefKeys::Boarlevel5, PrefKeys::Staglevel1});
    // Level 4 is stored under Wolflevel3. The three keys given to the Mission were set to 1 before
    // the load, so reading 0 from them shows that the scene cleared them.
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Wolflevel3), 1) << "the scene stores the flag of the level played";
    for (const char* other : {PrefKeys::Wolflevel4, PrefKeys::Boarlevel5, PrefKeys::Staglevel1})
        EXPECT_EQ(engine::Prefs::get_int(other), 0) << other;
    EXPECT_TRUE(m.active("StoryMode/Level4/Night Pack"));
    EXPECT_FALSE(m.active("Sun")) << "the main light is off";
    ASSERT_NE(engine::RenderSettings::skybox(), nullptr);
    EXPECT_EQ(engine::RenderSettings::ambient_light().r, 0.074f);
    EXPECT_TRUE(m.active("Yard/Rocks")) << "the third wolf level keeps its rocks";

    EXPECT_FALSE(gui(m.game).find(engine::GuiCommandKind::Button, "")) << "no goggles during the briefing";
    m.play();
    // The label is looked for among the GUI commands, so a frame has to run after Play before it
    // can be found.
    m.game.step();
    ASSERT_TRUE(gui(m.game).find(engine::GuiCommandKind::Label, "equip nightvision goggles"));

    auto* eye = m.game.find("Player/Eye")->get_component<NightVision>();
    auto* scope = m.game.find("Player/Eye/Scope")->get_component<NightVision>();
    // The button at (874, 240, 112, 112) of the 1024 x 768 frame, on the 1280 x 720
    // screen: centre (1162.5, 277.5) from the top left, as a point from the bottom left.
    const glm::vec2 goggles{1162.5f, 720.0f - 277.5f};
    // The button's centre is (874 + 56, 240 + 56) = (930, 296). Scaled by 1280 / 1024 = 1.25 and
    // 720 / 768 = 0.9375 it is (1162.5, 277.5), and counted from the bottom the height becomes
    // 442.5.
    m.game.press_at(goggles);
    m.game.step();
    EXPECT_TRUE(eye->enabled());
    EXPECT_TRUE(scope->enabled());
    // The components have just been switched on; the material and the vanished label are checked
    // only after one more frame with them enabled.
    m.game.step();
    ASSERT_NE(eye->mat, nullptr) << "the shader of the shipped content was found";
    EXPECT_FALSE(gui(m.game).find(engine::GuiCommandKind::Label, "equip nightvision goggles"));

    // The same point is pressed again: the button is a toggle and has to switch both cameras back
    // together.
    m.game.press_at(goggles);
    m.game.step();
    EXPECT_FALSE(eye->enabled());
    EXPECT_FALSE(scope->enabled());
    EXPECT_EQ(m.game.error_count(), 0u);
}

TEST(FreeHunting, TheSnowLevelCoversTheYardAndStartsThePlayerAtTheGate)
{
    Mission m(GamePlayMode::Story, 5);
    // Level 5 is stored under Staglevel1, while the night level's flag stays at 0.
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Staglevel1), 1);
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::Wolflevel3), 0);
    EXPECT_TRUE(m.active("StoryMode/Level5/Snow Field"));
    EXPECT_TRUE(m.active("Sun")) << "a day level";
    const glm::vec3 gate = m.game.find("StoryMode/Level5/Gate Start")->transform().position();
    // Half a unit of slack is left because the scene has already run for a little over 0.2 s when
    // the position is read.
    EXPECT_LT(glm::distance(m.game.find("Player")->transform().position(), gate), 0.5f);
}

TEST(FreeHunting, ZombieModeSendsPredatorsUntilItsTargetIsShot)
{
    Mission m(GamePlayMode::Zombie);
    EXPECT_TRUE(m.active("ZombieMode"));
    EXPECT_FALSE(m.active("FreeHunt"));
    for (int level = 1; level <= story_levels; ++level)
        EXPECT_FALSE(m.active("StoryMode/Level" + std::to_string(level)));
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::Zombie);
    EXPECT_EQ(Constants::EnemyCounter, 8) << "the horde's target";
    m.play();
    m.game.run_for(6.0);
    // A snapshot taken after six seconds of play; the checks below say nothing about animals that
    // come later.
    const std::set<std::string> kinds = m.kinds();
    EXPECT_TRUE(kinds.count("Wolf"));
    EXPECT_TRUE(kinds.count("Lion")) << "lions and tigers";
    for (const std::string& kind : kinds)
        EXPECT_TRUE(kind == "Wolf" || kind == "Lion") << kind << ": only predators";

    // Shoot the nearest predator, again and again, until the mission ends.
    auto& rack = *m.game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>();
    // The rack is a child of the eye, so turning the eye aims the gun as well.
    engine::Transform& eye = m.game.find("Player/Eye")->transform();
    bool ended = false;
    int shots = 0, hits = 0;
    // The bound is 36000 frames, ten minutes at 60 frames a second. It only keeps a mission that
    // never ends from hanging the test; normally the Gameover stops the loop.
    for (int frame = 0; frame < 60 * 600 && !ended; ++frame) { // slow motion after a big cat dies
        HuntedCharacter* nearest = nullptr;
        // Starts far above any distance in the scene, so the first living animal is taken whatever
        // its distance.
        float best = 1e9f;
        // The target is chosen again in every frame and never kept across a step, since animals
        // move, die and may be gone after it.
        for (HuntedCharacter* animal : engine::find_all<HuntedCharacter>()) {
            const float d = glm::distance(animal->transform().position(), eye.position());
            if (!animal->is_dead() && d < best) {
                best = d;
                nearest = animal;
            }
        }
        // Fire is held while the nearest animal is 120 units away or more. With no living animal
        // the pointer stays null and the frame just passes.
        if (nearest && best < 120.0f) {
            // Aims half a unit above the animal's position, and does so right before firing so
            // that the shot goes where the animal is in this frame.
            eye.look_at(nearest->transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
            // fire() may refuse, and only shots that left the gun are counted. last_shot() is read
            // straight afterwards, so it describes this shot. Both counts serve the failure
            // message alone.
            if (rack.fire()) { ++shots; hits += rack.selected()->last_shot().hit; }
        }
        m.game.step();
        // A Gameover appears for a win and for a loss alike; the counter and the title checked
        // after the loop tell which it was.
        ended = !engine::find_all<Gameover>().empty();
    }
    ASSERT_TRUE(ended) << "left " << Constants::EnemyCounter << ", time scale " << engine::Time::scale() << ", alive "
                       << engine::find_all<HuntedCharacter>().size() << ", hp "
                       << m.game.find("Player")->get_component<engine::FirstPersonPlayer>()->hit_points << " shots " << shots << " hits " << hits << " ammo " << rack.selected()->spare_ammo;
    EXPECT_LE(Constants::EnemyCounter, 0);
    EXPECT_EQ(engine::find_all<Gameover>().front()->Title->text(), "Mission Complete");
}

TEST(FreeHunting, StartedStraightFromTheCommandLineItIsAFreeHunt)
{
    // A run starts in EndlessRunning mode, which has no business in this scene.
    Mission m(GamePlayMode::EndlessRunning);
    EXPECT_TRUE(m.active("FreeHunt"));
    // EndlessRunning went in and FreeHunting comes out: the scene itself overwrites the selected
    // mode.
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::FreeHunting);
    m.play();
    m.game.run_for(5.0);
    EXPECT_GE(engine::find_all<HuntedCharacter>().size(), 2u);
}

TEST(FreeHunting, AContractHereHasItsTargetAndItsHerd)
{
    Mission m(GamePlayMode::ContractKilling);
    // A contract uses the container named EndlessMode, so the name does not follow the mode.
    EXPECT_TRUE(m.active("EndlessMode"));
    EXPECT_FALSE(m.active("FreeHunt"));
    // A story level 1 would give 2, so the target is the contract's own.
    EXPECT_EQ(Constants::EnemyCounter, 5);
    m.play();
    m.game.run_for(5.0);
    EXPECT_GE(engine::find_all<HuntedCharacter>().size(), 2u);
    EXPECT_EQ(m.game.error_count(), 0u);
}

TEST(FreeHunting, FreeHuntingActivatesNoContainerButItsOwnGame)
{
    Mission m(GamePlayMode::FreeHunting, 1, {PrefKeys::Ar(1)}); // the second gun was bought
    EXPECT_TRUE(m.active("FreeHunt"));
    EXPECT_FALSE(m.active("ZombieMode"));
    for (int level = 1; level <= story_levels; ++level)
        EXPECT_FALSE(m.active("StoryMode/Level" + std::to_string(level)));
    EXPECT_EQ(Constants::CurrentSelectedMode, GamePlayMode::FreeHunting);
    engine::Transform& rack = m.game.find("Player/Eye/Rack")->transform();
    // Guarantees that child(1) below exists. It is the second gun, counted from 0 like the key
    // Ar(1) that was stored before the load.
    ASSERT_GE(rack.child_count(), 2u);
    EXPECT_TRUE(rack.child(1)->game_object().get_component<engine::Gun>()->owned) << "the bought gun reaches the hunt";
    EXPECT_EQ(Constants::EnemyCounter, 0) << "no target: kills take the counter below 0, never to exactly 0";
    EXPECT_TRUE(engine::find_all<HuntedCharacter>().empty()) << "the game waits for Play";
    m.play();
    // Long enough for the spawner to bring at least two animals, as none may be there before Play.
    m.game.run_for(8.0);
    EXPECT_GE(engine::find_all<HuntedCharacter>().size(), 2u) << "the free hunt's own spawner";
    EXPECT_EQ(m.game.error_count(), 0u);
}

TEST(FreeHunting, AFreeHunterWhoNeverShootsIsBittenToDeath)
{
    Mission m(GamePlayMode::FreeHunting);
    m.play();
    auto* player = m.game.find("Player")->get_component<engine::FirstPersonPlayer>();
    // Waits in slices of one second, for at most 240. The Gameover is looked for between slices,
    // so the hunt may run on for up to a second after it appears.
    for (int second = 0; second < 240 && engine::find_all<Gameover>().empty(); ++second)
        m.game.run_for(1.0);
    // Ends the test here if nobody was bitten to death in time, because front() on an empty list
    // below would be undefined.
    ASSERT_FALSE(engine::find_all<Gameover>().empty()) << "hit points left " << player->hit_points;
    EXPECT_LE(player->hit_points, 0.0f) << "the big cats of the middle lane bite";
    EXPECT_EQ(engine::find_all<Gameover>().front()->Title->text(), "Mission Failed");
}

TEST(FreeHunting, AHordeThatIsNotShotKillsAPlayerWhoStaysAtTheStart)
{
    Mission m(GamePlayMode::Zombie);
    m.play();
    // Needed only for the failure message, which tells how close to death the player was.
    auto* player = m.game.find("Player")->get_component<engine::FirstPersonPlayer>();
    for (int second = 0; second < 120 && engine::find_all<Gameover>().empty(); ++second)
        m.game.run_for(1.0);
    ASSERT_FALSE(engine::find_all<Gameover>().empty()) << "hit points left " << player->hit_points;
    EXPECT_EQ(engine::find_all<Gameover>().front()->Title->text(), "Mission Failed");
    // The horde's target is 8, and a counter still above 0 shows that the mission ended without it
    // being met.
    EXPECT_GT(Constants::EnemyCounter, 0) << "not a kill made";
}
