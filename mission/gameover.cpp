/*
 * Drives the end-of-mission menus: their texts, the reward, the level progress and the buttons
 * that leave the mission. `LevelCompleteCall` or `LevelFailedCall` fills a menu, while its first
 * frame stops game time and starts the kill upload. The leaving buttons open the loading menu,
 * request a scene, destroy this menu and ask for a video. `Constants::currentlevel` sets the size
 * of the reward, the progress and the scene that `Next` loads.
 */
#include "mission/gameover.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/level_maps.h"
#include "services/adds_mobile_control.h"
#include "services/kill_record.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/pref_keys.h"
#include "state/ui_manager.h"

#include <string>

ENGINE_REGISTER(Gameover, "Gameover")
{
    r.field("LevelData", &Gameover::LevelData);
    r.field("IndustryLevelData", &Gameover::IndustryLevelData);
    r.field("Title", &Gameover::Title);
    r.field("Reward", &Gameover::Reward);
    r.field("TotalKilled", &Gameover::TotalKilled);
    r.field("NextButton", &Gameover::NextButton);
    r.field("onComplete", &Gameover::onComplete);
    r.method("Next", &Gameover::Next);
    r.method("MainMenu", &Gameover::MainMenu);
    r.method("OpenSettings", &Gameover::OpenSettings);
    r.method("Restart", &Gameover::Restart);
}
ENGINE_REGISTER(SniperMode::LevelClearMenu, "SniperMode.LevelClearMenu") { r.base<Gameover>(); }
ENGINE_REGISTER(SniperMode::LevelFailMenu, "SniperMode.LevelFailMenu") { r.base<Gameover>(); }

namespace {

void set_text(const engine::Object& who, const engine::Ref<engine::Text>& text, std::string value)
{
    if (engine::Text* t = text.get())
        t->set_text(std::move(value));
    else
        GameLog::error(who, "a text field is not set (wanted to show \"" + value + "\")");
}

void load_scene(const std::string& name) { engine::Engine::current().scenes().load_scene(name); }

} // namespace

void Gameover::on_first_frame()
{
    // The controller of the next mission sets the scale back to 1 when it is created.
    engine::Time::set_scale(0.0f);
    upload_kill_record();
}

void Gameover::upload_kill_record()
{
    if (m_uploaded)
        return;
    // Set before the routine starts, so a repeated call on this menu starts no second upload.
    m_uploaded = true;
    start_routine(Upload(std::to_string(Constants::currentlevel)));
}

const LevelManager* Gameover::catalogue() const { return LevelMaps::in_use(LevelData, IndustryLevelData, *this); }

int Gameover::pay_reward()
{
    // One roll is multiplied by the level: a roll of 30 at level 5 pays 150. Nothing records that
    // the reward was paid, so each call adds to the stored score again.
    int reward = engine::Random::range(20, 40) * Constants::currentlevel;
    set_text(*this, Reward, std::to_string(reward));
    engine::Prefs::set_int(PrefKeys::score, engine::Prefs::get_int(PrefKeys::score) + reward);
    return reward;
}

void Gameover::LevelCompleteCall()
{
    set_text(*this, Title, "Mission Complete");
    // After the last level Next leads to the level list, so it is always offered.
    if (engine::GameObject* next = NextButton.get())
        next->set_active(true);
    else
        GameLog::not_set(*this, "NextButton");

    // Completing the highest unlocked level unlocks the next one; growth stops once
    // 11 is stored.
    const std::string& key = Constants::Key_ModeSelection;
    // Progress grows by one step at most: with 4 stored, completing level 5 stores 5, and
    // replaying level 3 changes nothing. A stored 10 can still become 11.
    int progress = engine::Prefs::get_int(key);
    if (progress <= 10 && progress < Constants::currentlevel)
        engine::Prefs::set_int(key, progress + 1);

    pay_reward();
    set_text(*this, TotalKilled, std::to_string(Constants::currentlevel));
    onComplete.invoke();
}

void Gameover::LevelFailedCall()
{
    set_text(*this, Title, "Mission Failed");
    // Target less kills still to make: 5 and 2 show 3.
    set_text(*this, TotalKilled, std::to_string(Constants::TotalKills - Constants::EnemyCounter));
    set_text(*this, Reward, "0");
}

void Gameover::Next()
{
    const LevelManager* levels = catalogue();
    if (!levels) {
        GameLog::error(*this, "Next: going to the main menu instead");
        MainMenu();
        return;
    }
    const int next = Constants::currentlevel + 1;
    engine::instantiate(MenuTemplates::path(MenuTemplates::Loading));
    // Dropped for both destinations below. `Restart` does not clear it, so a replay keeps the
    // selection.
    Constants::SelectedAnimals.clear();
    // Levels count from 1 and entries from 0: after level 3 comes level 4, held in entry 3. With
    // 10 entries, 11 fails the test and the level list opens.
    if (next >= 1 && next <= static_cast<int>(levels->Levels.size())) {
        // Stored along with the scene request because the mission controller picks the level
        // content and kill target from it.
        Constants::currentlevel = next;
        load_scene(levels->Levels[static_cast<size_t>(next - 1)].SceneName);
    } else {
        // The map is done: its level list shows every level open. The level stays the
        // last one played.
        GameLog::info(*this, "Next: level " + std::to_string(Constants::currentlevel) + " is the last of the map, opening the level list");
        load_scene(after_last_level_scene);
    }
    engine::destroy(game_object());
    AddsMobileControl::request_standard_video();
}

void Gameover::MainMenu()
{
    engine::instantiate(MenuTemplates::path(MenuTemplates::Loading));
    load_scene(Scenes::MainMenu.name);
    engine::destroy(game_object());
    AddsMobileControl::request_standard_video();
}

void Gameover::Restart()
{
    engine::instantiate(MenuTemplates::path(MenuTemplates::Loading));
    // Reloads the active scene by name and leaves `currentlevel` alone, so the same level starts
    // again.
    load_scene(engine::Engine::current().scenes().active_scene_name());
    UIManager::InstantitatePrefab(MenuTemplates::Loading);
    engine::destroy(game_object());
    AddsMobileControl::request_standard_video();
}

// This menu is not destroyed, so it is still there when the settings close.
void Gameover::OpenSettings() { UIManager::InstantitatePrefab(MenuTemplates::Settings); }

void Gameover::SwithchMode() { MainMenu(); }

// This menu pays on its first frame, without waiting for `LevelCompleteCall`; calling that on it
// too would pay a second reward.
void SniperMode::LevelClearMenu::on_first_frame()
{
    pay_reward();
    engine::Time::set_scale(0.0f);
    upload_kill_record();
}

// Replaces the base version with the same two steps; no reward is paid.
void SniperMode::LevelFailMenu::on_first_frame()
{
    engine::Time::set_scale(0.0f);
    upload_kill_record();
}

engine::Routine Gameover::Upload(std::string LevelNo) { return KillRecord::Upload(std::move(LevelNo)); }
