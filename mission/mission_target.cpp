/*
 * Hands the configured kill count to the hunting mission controller at creation, so
 * `GameManager::instance` must already be set by then; otherwise the target is reported and
 * dropped.
 */
#include "mission/mission_target.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "mission/game_manager.h"
#include "state/game_log.h"

ENGINE_REGISTER(MissionTarget, "MissionTarget") { r.field("KillTarget", &MissionTarget::KillTarget); }

void MissionTarget::on_create()
{
    SniperMode::GameManager* manager = SniperMode::GameManager::instance.get();
    if (!manager) {
        GameLog::error(*this, "no hunting mission controller in the scene to give the kill target to");
        return;
    }
    manager->set_kill_target(KillTarget);
}
