/*
 * Registers the release record's three text fields with the engine's reflection, each under its
 * member name.
 */
#include "services/upgrade_system.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER(UpgradeSystem::GameData, "UpgradeSystem.GameData")
{
    r.field("Description", &UpgradeSystem::GameData::Description);
    r.field("Version", &UpgradeSystem::GameData::Version);
    r.field("Url", &UpgradeSystem::GameData::Url);
}
