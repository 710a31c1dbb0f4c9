/*
 * Prepares a mission scene and keeps its kill figures. On the first frame a controller switches on
 * content for the play mode and applies the stored volumes; a story level follows 0.1 s later
 * through the delayed `InstantiateLevel`. That step activates the level and sets two counters
 * shared through `Constants`: `TotalKills`, the target, and `EnemyCounter`, the kills still to
 * make. Code that counts a kill must change `EnemyCounter` before it calls `kill_counted`, which
 * redraws the texts from both.
 */
#include "mission/game_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/media/audio.h"
#include "engine/media/media_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "mission/ui_reference.h"
#include "state/constants.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using internal_mission::MissionController;

ENGINE_REGISTER_BASE(internal_mission::MissionController)
{
    r.field("StoryMode", &MissionController::StoryMode);
    r.field("wapon", &MissionController::wapon);
    r.field("bgmusic", &MissionController::bgmusic);
    r.field("timer", &MissionController::timer);
    r.field("minutes", &MissionController::minutes);
    r.field("once", &MissionController::once);
    // Wave rewards, offered to scene content; no shipped scene binds them yet.
    r.method("AddAmmo", &MissionController::AddAmmo);
    r.method("Addhealth", &MissionController::Addhealth);
    r.method("InstantiateBike", &MissionController::InstantiateBike);
}

ENGINE_REGISTER(GameManager, "GameManager")
{
    r.base<MissionController>();
    r.field("SceneData", &GameManager::SceneData);
    r.field("PlayerObj", &GameManager::PlayerObj);
    r.field("FpsPlayer", &GameManager::FpsPlayer);
    r.static_field("instance", GameManager::instance);
}

ENGINE_REGISTER(SniperMode::GameManager, "SniperMode.GameManager")
{
    r.base<MissionController>();
    r.field("EndlessMode", &SniperMode::GameManager::EndlessMode);
    r.field("ZombieMode", &SniperMode::GameManager::ZombieMode);
    r.field("EnemyLeft", &SniperMode::GameManager::EnemyLeft);
    r.static_field("instance", SniperMode::GameManager::instance);
}

namespace {

// Switches on a scene object the controller was given in the editor; an unset one is
// reported and the rest of the step goes on.
void activate(const engine::Component& self, const engine::Ref<engine::GameObject>& object, const char* field)
{
    if (engine::GameObject* o = object.get())
        o->set_active(true);
    else
        GameLog::not_set(self, field);
}

// Whether gun `index` of the rack counts as owned: its "unlockcar" key holds its
// own index (so gun 0 always does).
bool owns_gun(int index) { return engine::Prefs::get_int(PrefKeys::unlockcar(index)) == index; }

} // namespace

// ---------------------------------------------------------------------------
// Shared

void MissionController::apply_audio_switches()
{
    // The two switches overlap: "music" sets this one source, while "Sound" sets the listener and
    // so also affects the music. With "music" 1 and "Sound" 0 nothing is heard. An absent key
    // leaves the volume as it was.
    if (engine::Prefs::has_key(PrefKeys::music)) {
        if (engine::AudioSource* music = bgmusic.get())
            music->set_volume(static_cast<float>(engine::Prefs::get_int(PrefKeys::music)));
        else
            GameLog::not_set(*this, "bgmusic");
    }
    if (engine::Prefs::has_key(PrefKeys::Sound))
        engine::AudioListener::set_volume(static_cast<float>(engine::Prefs::get_int(PrefKeys::Sound)));
}

bool MissionController::activate_current_level()
{
    engine::GameObject* levels = StoryMode.get();
    if (!levels) {
        GameLog::not_set(*this, "StoryMode", "no level activated");
        return false;
    }
    // Levels count from 1 and children from 0, so level 3 is child 2. The sign is tested before
    // the cast because -1 would turn into a huge unsigned index. A null child then stands both for
    // a level below 1 and for one without content.
    const int index = Constants::currentlevel - 1;
    engine::Transform* child = index >= 0 ? levels->transform().child(static_cast<size_t>(index)) : nullptr;
    if (!child) {
        GameLog::error(*this, "'StoryMode' has no content for level " + std::to_string(Constants::currentlevel) +
                           " (" + std::to_string(levels->transform().child_count()) + " levels); no level activated");
        return false;
    }
    child->game_object().set_active(true);
    return true;
}

std::string MissionController::countdown_text(float seconds)
{
    // Both parts are rounded down: 125.9 s gives 2 minutes and 5 seconds, "02:05". The width of
    // two is a minimum, so 6000 s reads "100:00"; the buffer has room for two ints of any size.
    const int whole_minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int whole_seconds = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", whole_minutes, whole_seconds);
    return text;
}

void MissionController::Timer()
{
    const int index = Constants::currentlevel - 1;
    if (index < 0 || index >= static_cast<int>(Constants::leveltime.size())) {
        GameLog::error(*this, "the countdown has no time for level " + std::to_string(Constants::currentlevel));
        return;
    }
    float& remaining = Constants::leveltime[static_cast<size_t>(index)];
    // Stopping at 1 s fits the rounded-down display: 1.01 s less a frame of 0.02 s leaves 0.99 s,
    // shown as "00:00", and the next call takes the failure path below.
    if (remaining > 1.0f) {
        remaining -= engine::Time::delta();
        minutes = static_cast<int32_t>(std::floor(remaining / 60.0f));
        if (engine::Text* text = GameLog::required(*this, timer, "timer"))
            text->set_text(countdown_text(remaining));
        return;
    }
    if (once)
        return;
    open_level_fail_menu();
    once = true;
}

void MissionController::InstantiateBike()
{
    // A missing template is reported by the loader as a content error.
    engine::instantiate("Bikes/bike" + std::to_string(Constants::currentcar + 1));
}

// ---------------------------------------------------------------------------
// Top level: the story levels

void GameManager::on_first_frame()
{
    activate(*this, SceneData, "SceneData");
    // Replaces whatever mode an earlier scene left in the shared state, since this controller
    // plays story levels only.
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    // The call is bound to the base method but is virtual, so this class's own `InstantiateLevel`
    // runs.
    invoke<&MissionController::InstantiateLevel>(0.1f);
    if (engine::GameObject* rack = wapon.get()) {
        // Children without a `Gun` are passed over but still use up an index, so rack positions
        // and preference keys stay in step: the gun at child 2 is owned when key 2 holds 2.
        // Reordering the rack would change which guns are owned.
        for (size_t i = 0; i < rack->transform().child_count(); ++i)
            if (auto* gun = rack->transform().child(i)->game_object().get_component<engine::Gun>())
                gun->owned = owns_gun(static_cast<int>(i));
    } else {
        GameLog::not_set(*this, "wapon");
    }
    apply_audio_switches();
}

void GameManager::InstantiateLevel()
{
    // The player is switched on before the level is tried, so a level without content still leaves
    // a player in the scene; the counters then keep their old values.
    activate(*this, PlayerObj, "PlayerObj");
    if (!activate_current_level())
        return;
    // Both counters start equal because their difference is the number of kills made. At level 4
    // both are 4, and one kill leaves 3 to make.
    Constants::TotalKills = Constants::currentlevel;
    Constants::EnemyCounter = Constants::currentlevel;
}

void GameManager::AddAmmo(int WaveNo)
{
    engine::GameObject* weapons = GameLog::required(*this, wapon, "wapon", "no ammunition added");
    if (!weapons)
        return;
    // The loop below compares `i + 1` with the count because `count - 1` would wrap round for an
    // empty rack. With five children, guns 0 to 3 are considered.
    engine::Transform& rack = weapons->transform();
    // The last child of the rack gets nothing.
    for (size_t i = 0; i + 1 < rack.child_count(); ++i) {
        // Ownership is read from the preferences and not from the gun's `owned` flag, so this does
        // not depend on the first frame having set it.
        if (!owns_gun(static_cast<int>(i)))
            continue;
        if (auto* gun = rack.child(i)->game_object().get_component<engine::Gun>())
            gun->add_spare_ammo(WaveNo * 10);
    }
}

void GameManager::Addhealth(int waveNo)
{
    engine::GameObject* rig = GameLog::required(*this, FpsPlayer, "FpsPlayer", "no hit points added");
    if (!rig)
        return;
    auto* player = rig->get_component<engine::FirstPersonPlayer>();
    if (!player) {
        GameLog::error(*this, "'FpsPlayer' has no player component");
        return;
    }
    player->add_hit_points(static_cast<float>(waveNo * 5));
}

// ---------------------------------------------------------------------------
// Hunting mode

void SniperMode::GameManager::on_first_frame()
{
    // Only story play activates a numbered level and gets its kill target here. Zombie and
    // ContractKilling switch on a container at once, and their target has to come through
    // `set_kill_target`. The last two modes switch on nothing.
    switch (Constants::CurrentSelectedMode) {
    case GamePlayMode::Zombie:
        activate(*this, ZombieMode, "ZombieMode");
        break;
    case GamePlayMode::ContractKilling:
        activate(*this, EndlessMode, "EndlessMode");
        break;
    case GamePlayMode::Story:
        invoke<&MissionController::InstantiateLevel>(0.1f);
        break;
    case GamePlayMode::FreeHunting:
    case GamePlayMode::EndlessRunning:
        break;
    }
    apply_audio_switches();
}

void SniperMode::GameManager::InstantiateLevel()
{
    // On failure the kill-target flag is not set, so `kill_counted` goes on leaving the texts
    // alone.
    if (!activate_current_level())
        return;
    // One more than the level number: level 4 asks for 5 kills.
    Constants::EnemyCounter = Constants::currentlevel + 1;
    // The kill target, so that a failed mission shows the kills made in it.
    Constants::TotalKills = Constants::EnemyCounter;
    m_has_kill_target = true;
    show_enemies_left();
}

void SniperMode::GameManager::set_kill_target(int32_t target)
{
    // Both counters must be set before the texts are drawn, as the kills made are their difference
    // and have to start at 0.
    Constants::EnemyCounter = target;
    Constants::TotalKills = target;
    m_has_kill_target = true;
    show_enemies_left();
}

// Both figures are held at 0 or above. With a target of 5 and `EnemyCounter` at -1, the label
// reads 0 animals left while the HUD shows 5 - (-1) = 6 kills.
void SniperMode::GameManager::show_enemies_left()
{
    if (engine::Text* text = EnemyLeft.get())
        text->set_text("Animals Left : " + std::to_string(std::max(Constants::EnemyCounter, 0)));
    else
        GameLog::not_set(*this, "EnemyLeft");
    // The HUD's kill figure: kills made in this mission. A scene without a HUD has
    // nothing to show it on.
    if (SniperMode::UiReference* hud = SniperMode::UiReference::This.get())
        if (engine::Text* killed = hud->TotalKilled.get())
            killed->set_text(std::to_string(std::max(Constants::TotalKills - Constants::EnemyCounter, 0)));
}

// Static, so the caller needs no controller at hand; a scene without a hunting controller is
// simply left alone. The flag matters because the counters are shared state and may still hold the
// figures of an earlier mission.
void SniperMode::GameManager::kill_counted()
{
    SniperMode::GameManager* controller = instance.get();
    if (controller && controller->m_has_kill_target)
        controller->show_enemies_left();
}
