/*
 * Fills the shared mission values when the object is created (hint, time limit and the table of
 * level times), then drives the clock frame by frame. Story mode takes the values from the
 * catalogue in use; other modes, or a level without an entry, use the component's own fields. Each
 * frame the game manager's timer advances only if mission_running() allows it, and running out is
 * passed on to the GUI controller as a failure.
 */
#include "mission/mission_setup.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "mission/game_manager.h"
#include "mission/gui_controller.h"
#include "mission/level_maps.h"
#include "state/constants.h"
#include "state/game_log.h"

#include <algorithm>

ENGINE_REGISTER(MissionSetup, "MissionSetup")
{
    r.field("LevelData", &MissionSetup::LevelData);
    r.field("IndustryLevelData", &MissionSetup::IndustryLevelData);
    r.field("Hint", &MissionSetup::Hint);
    r.field("TimeLimit", &MissionSetup::TimeLimit);
}

std::string MissionSetup::briefing(const LevelManager::LevelInfo& level)
{
    // One line each, without a break after the last, so the one-line objectives do
    // not end in a separator.
    std::string text;
    // The lines "A" and "B" become "A\nB". The break depends on the text so far, so empty lines at
    // the start add none.
    for (const std::string& line : level.Discriptions)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

void MissionSetup::use_own_values()
{
    GUI_Controller::hint = Hint;
    GUI_Controller::time_Limit = TimeLimit;
    // Levels count from 1 and the table from 0, so level 3 uses index 2. A level of 0 or less is
    // raised to 1 first, as a negative result would turn into a huge size_t.
    const size_t index = static_cast<size_t>(std::max(Constants::currentlevel, 1) - 1);
    // The table only grows here: times of other levels are kept, and new gaps read 0.
    if (Constants::leveltime.size() <= index)
        Constants::leveltime.resize(index + 1, 0.0f);
    Constants::leveltime[index] = static_cast<float>(TimeLimit);
}

void MissionSetup::on_create()
{
    if (Constants::CurrentSelectedMode != GamePlayMode::Story) {
        use_own_values();
        return;
    }
    const LevelManager* catalogue = LevelMaps::in_use(LevelData, IndustryLevelData, *this);
    const LevelManager::LevelInfo* level = catalogue ? catalogue->level(Constants::currentlevel) : nullptr;
    if (!level) {
        GameLog::error(*this, "no catalogue entry for level " + std::to_string(Constants::currentlevel) +
                           "; the mission uses its own briefing and time");
        use_own_values();
        return;
    }
    GUI_Controller::hint = briefing(*level);
    GUI_Controller::time_Limit = level->Time_Limit;
    // Emptied first, or times from an earlier mission or the other map would stay in front of the
    // new ones.
    Constants::leveltime.clear();
    for (const LevelManager::LevelInfo& entry : catalogue->Levels)
        Constants::leveltime.push_back(static_cast<float>(entry.Time_Limit));
}

bool MissionSetup::mission_running()
{
    const GUI_Controller* controller = GUI_Controller::This.get();
    if (!controller || controller->start || GUI_Controller::gameover || GUI_Controller::pause)
        return false;
    if (engine::Time::scale() <= 0.0f)
        return false;
    const SniperMode::GameManager* manager = SniperMode::GameManager::instance.get();
    if (!manager || manager->once)
        return false;
    // Won: the completion menu is on its way.
    return !(manager->has_kill_target() && Constants::EnemyCounter <= 0);
}

void MissionSetup::on_frame()
{
    if (!mission_running())
        return;
    // Not null here, because mission_running() returns true only when the instance exists.
    SniperMode::GameManager* manager = SniperMode::GameManager::instance.get();
    manager->Timer();
    // `once` was false when mission_running() passed, so true here means this frame's Timer() call
    // ended the time. While it stays set, later frames stop at the check above and do not report
    // the failure again.
    if (manager->once)
        if (GUI_Controller* controller = GUI_Controller::This.get())
            controller->MissionFailed();
}
