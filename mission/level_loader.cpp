/*
 * Spawns animals from templates and ties each one's death to the next spawn. The first frame
 * starts a routine that releases the opening wave; every spawn goes through spawn_next, which gets
 * a template from pick_next, instantiates it and hooks its onDie to EnemyDead. That closes the
 * loop: a death pays score and spawns again, with no limit on the total. The level-clear check
 * stands apart from this loop and reads the kill tally kept by GUI_Controller.
 */
#include "mission/level_loader.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/kit/character_damage.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/dragon_counter.h"
#include "mission/gui_controller.h"
#include "mission/ui_reference.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

using SniperMode::LevelLoader;

ENGINE_REGISTER(LevelLoader::Wave, "SniperMode.LevelLoader.Wave") { r.field("ActiveAtOnce", &LevelLoader::Wave::ActiveAtOnce); }

ENGINE_REGISTER(LevelLoader, "SniperMode.LevelLoader")
{
    r.field("Enemies", &LevelLoader::Enemies);
    r.field("Enemy", &LevelLoader::Enemy);
    r.field("IsRandomAI", &LevelLoader::IsRandomAI);
    r.field("LevelMng", &LevelLoader::LevelMng);
    r.field("indexCounter", &LevelLoader::indexCounter);
    r.field("WavesController", &LevelLoader::WavesController);
    r.field("Delay", &LevelLoader::Delay);
    // Offered to scene content (the death event, a level-clear trigger); no shipped
    // scene binds them. Content passes the kind as its value (0 = STAG ...); the
    // check ignores it.
    r.method("EnemyDead", &LevelLoader::EnemyDead);
    r.method("CheckForLevelClear", &LevelLoader::CheckForLevelClear);
}

void LevelLoader::on_first_frame()
{
    // The time scale is global and may still be 0 from a mission that stopped game time; the waits
    // of the opening wave would then not run out.
    engine::Time::set_scale(1.0f);
    start_routine(SpawnEnemyAtStart());
}

engine::Routine LevelLoader::SpawnEnemyAtStart()
{
    co_await engine::wait_seconds(1.0);
    // Read once, so changing the wave size while the routine runs has no effect. Zero or less
    // releases nothing.
    const int32_t count = WavesController.ActiveAtOnce;
    for (int32_t i = 0; i < count; ++i) {
        spawn_next();
        // `Delay` follows each spawn: 3 animals with a `Delay` of 2 appear about 1, 3 and 5 s
        // after the first frame.
        co_await engine::wait_seconds(static_cast<double>(Delay));
    }
}

void LevelLoader::EnemyDead()
{
    engine::Prefs::set_int(PrefKeys::score, engine::Prefs::get_int(PrefKeys::score) + 3);
    spawn_next();
}

engine::TemplateRef LevelLoader::pick_next()
{
    if (IsRandomAI) {
        const LevelManager* catalogue = LevelMng.get();
        if (!catalogue || catalogue->Animalslist.empty()) {
            GameLog::error(*this, "random spawns need a catalogue with animals in 'LevelMng'");
            return nullptr;
        }
        const int k = engine::Random::range(0, static_cast<int>(catalogue->Animalslist.size()));
        Enemy = catalogue->Animalslist[static_cast<size_t>(k)].PreafbObj;
    } else if (indexCounter >= 0 && indexCounter < static_cast<int32_t>(Enemies.size())) {
        Enemy = Enemies[static_cast<size_t>(indexCounter)];
        ++indexCounter;
    }
    // Otherwise the list is exhausted and the last template repeats.
    if (!Enemy)
        GameLog::error(*this, "no animal template to spawn");
    return Enemy;
}

void LevelLoader::spawn_next()
{
    engine::TemplateRef next = pick_next();
    if (!next)
        return;
    engine::Ref<engine::GameObject> animal = engine::instantiate(next);
    engine::GameObject* object = animal.get();
    if (!object)
        return; // reported by the loader
    // The template cannot refer to this scene's spawner, so its death is wired here.
    engine::Ref<LevelLoader> self = this;
    // Inactive children are searched too, so a damage component that is switched on later still
    // reports. Each component found gets a listener, and each onDie that fires counts as one
    // death.
    for (auto* damage : object->get_components_in_children<engine::CharacterDamage>(engine::ChildSearch::IncludeInactive))
        damage->onDie.add_listener([self] {
            // The listener holds a reference and not a bare pointer because the animal may outlive
            // the spawner; its death then does nothing here.
            if (LevelLoader* loader = self.get())
                loader->EnemyDead();
        });
}

void LevelLoader::CheckForLevelClear(Animals)
{
    int32_t total = 0;
    if (GUI_Controller* controller = GUI_Controller::This.get()) {
        for (const AnimalCount& count : controller->KilledAnimals)
            total += count.Counts;
    } else {
        GameLog::error(*this, "no GUI_Controller in the scene; the kill tally counts 0");
    }
    UiReference* hud = UiReference::This.get();
    if (engine::Text* text = hud ? hud->TotalKilled.get() : nullptr)
        text->set_text(std::to_string(total));
    else
        GameLog::error(*this, "no HUD in the scene to show the kill total");
    // Reached even when the tally or the HUD is missing, so those content errors do not hold up
    // the completion.
    DragonCounter::LevelComplete();
}
