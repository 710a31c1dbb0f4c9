// The wave spawner and kill tracking: the opening wave's timing and size, the one
// template sequence shared by the opening wave and the replacements, random picks,
// +3 "score" per reported death, and the death step of a hunted character (the
// counter, the completion requested once at exactly 0, the removal after 4 s).
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/gameover.h"
#include "mission/gui_controller.h"
#include "mission/hunted_character.h"
#include "mission/level_loader.h"
#include "mission/ui_reference.h"
#include "state/constants.h"
#include "state/pref_keys.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SniperMode::LevelLoader;

// A spawner on an otherwise empty scene is configured through its public fields before the first
// step, then driven by game time or by direct calls to EnemyDead. Results are read from the number
// of hunted characters, the template last used, the stored score and the logged errors. The death
// tests work from the other end: they damage an animal and follow the shared counter to the
// delayed completion and the removal of the body. That counter is static, so tests that depend on
// its value set it before any animal dies.
test::Harness boot()
{
    return test::Harness::boot({.content = "tests/fixtures/mission", .seed = 3, .values = {{"device.memory_mb", "4096"}}});
}

// Dead animals count as well until their bodies are removed.
size_t animal_count() { return engine::find_all<HuntedCharacter>().size(); }

// A spawner on an empty scene, with the fixture's animal templates at hand.
struct Spawner {
    // Declared first so that it is built before the template references and destroyed after them.
    test::Harness game = boot();
    std::vector<engine::TemplateRef> animals;
    LevelLoader* loader = nullptr;

    Spawner()
    {
        // Stag, Boar, Rabbit, Stag, Boar.
        for (const char* path : {"Animals/Stag", "Animals/Boar", "Animals/Rabbit", "Animals/Stag", "Animals/Boar"})
            animals.push_back(engine::load_template(path));
        loader = &game.engine().create_object("Spawner").add_component<LevelLoader>();
        // One second between spawns keeps the sums simple; a test that needs another gap overrides
        // it before stepping.
        loader->Delay = 1;
    }

    // Which of `animals` (first match) the spawner used for each animal it created
    // during `seconds`.
    std::vector<int> spawned_during(double seconds)
    {
        std::vector<int> order;
        size_t seen = animal_count();
        // Assumes 60 steps a second and rounds to the nearest frame: 3.5 seconds is 210 steps.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int f = 0; f < frames; ++f) {
            game.step();
            // The loader keeps only its latest template, so this is read after every step. Two
            // spawns in one step would both be recorded as the later one, and an animal removed
            // meanwhile would hide a new one.
            for (; seen < animal_count(); ++seen)
                order.push_back(index_of(loader->Enemy));
        }
        return order;
    }

    // Stag and Boar are each listed twice, so entries 3 and 4 are reported as 0 and 1. A result of
    // -1 means the template is not in the list.
    int index_of(const engine::TemplateRef& t) const
    {
        for (size_t i = 0; i < animals.size(); ++i)
            if (animals[i] == t)
                return static_cast<int>(i);
        return -1;
    }
};

TEST(LevelLoader, OpeningWaveWaitsASecondThenSpawnsOneAnimalPerDelay)
{
    Spawner s;
    // The names bind to the members by position, so reordering the members of Spawner would break
    // every test that unpacks it this way.
    auto& [game, animals, loader] = s;
    loader->Enemies = {animals[0], animals[1], animals[2]};
    loader->WavesController.ActiveAtOnce = 2;
    loader->Delay = 2;
    // The checks straddle each due time: nothing at 0.95 s, one animal at 1.05 s, still one at
    // 2.85 s and the second at 3.05 s, which is the opening second plus the delay of 2. The third
    // template is never reached, because the wave stops at two.
    game.run_for(0.95);
    EXPECT_EQ(animal_count(), 0u);
    game.run_for(0.1);
    EXPECT_EQ(animal_count(), 1u);
    game.run_for(1.8);
    EXPECT_EQ(animal_count(), 1u);
    game.run_for(0.2);
    EXPECT_EQ(animal_count(), 2u);
    game.run_for(5.0);
    EXPECT_EQ(animal_count(), 2u);
    EXPECT_NE(game.find("Stag"), nullptr) << "at the template's own place, with no parent";
    EXPECT_EQ(game.find("Stag")->transform().position(), glm::vec3(-8.0f, 1.0f, 30.0f));
}

TEST(LevelLoader, ReplacementsContinueTheSequenceAndTheLastTemplateRepeats)
{
    struct Case {
        size_t entries;
        int at_once;
        std::vector<int> opening;
        int replacement;
    };
    // With 3 entries and a wave of 5, the picks run 0, 1, 2 and then stay at 2, for the
    // replacement too. With 5 entries and a wave of 2, the wave uses 0 and 1 and the replacement
    // goes on to 2 rather than starting over.
    for (const Case& c : {Case{3, 5, {0, 1, 2, 2, 2}, 2}, Case{5, 2, {0, 1}, 2}}) {
        SCOPED_TRACE(c.entries);
        Spawner s;
        auto& [game, animals, loader] = s;
        loader->Enemies.assign(animals.begin(), animals.begin() + static_cast<long>(c.entries));
        loader->WavesController.ActiveAtOnce = c.at_once;
        EXPECT_EQ(s.spawned_during(1.0 + c.at_once + 0.5), c.opening);
        const size_t before = animal_count();
        loader->EnemyDead();
        game.step();
        EXPECT_EQ(animal_count(), before + 1);
        EXPECT_EQ(s.index_of(loader->Enemy), c.replacement);
    }
}

TEST(LevelLoader, NoOpeningWaveWhenActiveAtOnceIsZeroOrTimeStands)
{
    {
        Spawner s;
        s.loader->Enemies = {s.animals[0]};
        s.loader->WavesController.ActiveAtOnce = 0;
        s.game.run_for(3.0);
        EXPECT_EQ(animal_count(), 0u);
        EXPECT_EQ(s.loader->indexCounter, 0);
    }
    Spawner s;
    auto& [game, animals, loader] = s;
    loader->Enemies = {animals[0]};
    loader->WavesController.ActiveAtOnce = 1;
    // Lets the spawner begin its wait before time is stopped.
    game.step();
    engine::Time::set_scale(0.0f);
    game.run_for(3.0);
    EXPECT_EQ(animal_count(), 0u) << "the wait uses game time";
    engine::Time::set_scale(1.0f);
    game.run_for(1.1);
    EXPECT_EQ(animal_count(), 1u);
}

TEST(LevelLoader, EnemyDeadPaysThreeAndAnEmptyListUsesTheSceneTemplate)
{
    Spawner s;
    auto& [game, animals, loader] = s;
    engine::Prefs::set_int(PrefKeys::score, 500);
    // With no list to pick from, the template already held in this field is used for each
    // replacement.
    loader->Enemy = animals[2];
    game.step();
    loader->EnemyDead();
    loader->EnemyDead();
    game.step();
    // Two deaths at 3 each on top of 500.
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 506);
    EXPECT_EQ(animal_count(), 2u);
    EXPECT_NE(game.find("Rabbit"), nullptr);
}

TEST(LevelLoader, NothingToSpawnIsAContentErrorThatStillPays)
{
    Spawner s;
    auto& [game, animals, loader] = s;
    game.step();
    loader->EnemyDead();
    EXPECT_TRUE(game.logged_error("no animal template to spawn"));
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 3);

    loader->IsRandomAI = true;
    loader->EnemyDead();
    EXPECT_TRUE(game.logged_error("random spawns need a catalogue"));
    game.step();
    EXPECT_EQ(animal_count(), 0u);
}

TEST(LevelLoader, RandomPicksComeFromTheCatalogue)
{
    Spawner s;
    auto& [game, animals, loader] = s;
    auto* catalogue = engine::load_asset<LevelManager>("LevelManager");
    ASSERT_NE(catalogue, nullptr);
    loader->IsRandomAI = true;
    loader->LevelMng = catalogue;
    // Rabbit is listed only here, so finding none afterwards shows that the list was ignored.
    loader->Enemies = {animals[2]}; // not used by random picks
    game.step();
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        loader->EnemyDead();
        bool listed = false;
        for (const AnimalLilst& entry : catalogue->Animalslist)
            listed = listed || entry.PreafbObj == loader->Enemy;
        EXPECT_TRUE(listed);
    }
    game.step();
    EXPECT_EQ(animal_count(), 12u);
    EXPECT_EQ(game.find("Rabbit"), nullptr);
    EXPECT_NE(game.find("Stag"), nullptr) << "both kinds come up in 12 draws with this seed";
    EXPECT_NE(game.find("Boar"), nullptr);
    // Random picks leave the position in the sequence untouched.
    EXPECT_EQ(loader->indexCounter, 0);
}

TEST(LevelLoader, DeathOfASpawnedAnimalIsReportedToItsSpawner)
{
    Spawner s;
    auto& [game, animals, loader] = s;
    // The wave of one takes Stag, so a Boar can only come from the reported death.
    loader->Enemies = {animals[0], animals[1]};
    loader->WavesController.ActiveAtOnce = 1;
    Constants::EnemyCounter = 5;
    game.run_for(1.1);
    ASSERT_EQ(animal_count(), 1u);
    engine::find_first<HuntedCharacter>()->apply_damage(500.0f);
    game.step();
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 3);
    EXPECT_NE(game.find("Boar"), nullptr) << "the replacement";
    EXPECT_EQ(Constants::EnemyCounter, 4);

    // A spawner that is gone leaves its animals' deaths unreported, without fault.
    engine::destroy(loader->game_object());
    // The spawner must really be gone before the Boar dies, or the death would still be paid.
    game.step();
    game.find("Boar")->get_component<HuntedCharacter>()->apply_damage(500.0f);
    game.step();
    EXPECT_EQ(engine::Prefs::get_int(PrefKeys::score), 3);
    EXPECT_EQ(game.error_count(), 0u);
}

// ---------------------------------------------------------------------------
// The death step

class DeathStepTest : public ::testing::Test {
protected:
    test::Harness game = boot();

    HuntedCharacter& animal()
    {
        return *engine::instantiate("Animals/Stag")->get_component<HuntedCharacter>();
    }
};

TEST_F(DeathStepTest, TwoDeathsInOneFrameAtTwoRequestTheCompletionOnce)
{
    // The first death takes the counter from 2 to 1 and requests nothing; the second takes it to 0
    // and makes the request. The extra hit must not push it to -1.
    Constants::EnemyCounter = 2;
    HuntedCharacter& first = animal();
    HuntedCharacter& second = animal();
    game.step();
    first.apply_damage(150.0f);
    second.apply_damage(150.0f);
    first.apply_damage(150.0f); // a hit on a dead animal counts nothing
    EXPECT_EQ(Constants::EnemyCounter, 0);
    EXPECT_TRUE(game.logged("to : 2"));
    EXPECT_TRUE(game.logged("left : 1"));
    EXPECT_TRUE(game.logged("to : 1"));
    EXPECT_TRUE(game.logged("left : 0"));
    EXPECT_FALSE(first.is_invoking<&HuntedCharacter::checkLevelClear>());
    EXPECT_TRUE(second.is_invoking<&HuntedCharacter::checkLevelClear>());

    // Checked at 2.9 s and again at 3.1 s, on either side of the 3 second delay.
    game.run_for(2.9);
    EXPECT_TRUE(engine::find_all<Gameover>().empty());
    game.run_for(0.2);
    std::vector<Gameover*> menus = engine::find_all<Gameover>();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->Title->text(), "Mission Complete");
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);
    // Completion sets the time scale to 0, so the removal due at 4 s has not come yet.
    EXPECT_EQ(animal_count(), 2u) << "the completion falls due before the bodies go";
}

TEST_F(DeathStepTest, ACounterThatWasNeverSetIsNeverCompletedAndBodiesGoAfterFourSeconds)
{
    HuntedCharacter& stag = animal();
    game.step();
    stag.apply_damage(150.0f);
    // The counter passes from 0 to -1 without ever landing on 0 after a death, and only an exact 0
    // requests the completion.
    EXPECT_EQ(Constants::EnemyCounter, -1);
    EXPECT_TRUE(game.logged("left : -1"));
    game.run_for(3.9);
    EXPECT_EQ(animal_count(), 1u);
    game.run_for(0.2);
    EXPECT_EQ(animal_count(), 0u);
    EXPECT_TRUE(engine::find_all<Gameover>().empty());
    EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
}

TEST_F(DeathStepTest, LevelClearCheckShowsTheTallyAndCompletesWhateverItHolds)
{
    game.load_scene("Desert Hunting");
    game.step();
    // Three tallies that add up to the 7 expected in the total.
    GUI_Controller::This->KilledAnimals = {{2}, {1}, {4}};
    // By name, as content calls it, with the kind as its value (1 = LION).
    EXPECT_EQ(engine::find_first<LevelLoader>()->game_object().send_message("CheckForLevelClear", 1), 1);
    // The total is written during the call itself, while the menu is looked for only after a step.
    EXPECT_EQ(SniperMode::UiReference::This->TotalKilled->text(), "7");
    game.step();
    std::vector<Gameover*> menus = engine::find_all<Gameover>();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->Title->text(), "Mission Complete");
}

} // namespace
