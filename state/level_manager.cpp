/*
 * Registers the level catalogue's types and fields by name, and turns a level number into its
 * catalogue entry. A number outside the catalogue is logged and answered with null, so callers
 * must test the result before using it.
 */
#include "state/level_manager.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "state/game_log.h"

// The registered names repeat the members' spelling, here and below; changing one changes the name
// the field is known by.
ENGINE_REGISTER(AnimalCount, "AnimalCount") { r.field("Counts", &AnimalCount::Counts); }
ENGINE_REGISTER(AnimalLilst, "AnimalLilst") { r.field("PreafbObj", &AnimalLilst::PreafbObj); }
ENGINE_REGISTER(LevelManager::LevelInfo, "LevelManager.LevelInfo")
{
    r.field("Name", &LevelManager::LevelInfo::Name);
    r.field("Discriptions", &LevelManager::LevelInfo::Discriptions);
    r.field("SceneName", &LevelManager::LevelInfo::SceneName);
    r.field("AnimalToKill", &LevelManager::LevelInfo::AnimalToKill);
    r.field("Time_Limit", &LevelManager::LevelInfo::Time_Limit);
}
ENGINE_REGISTER(LevelManager, "LevelManager")
{
    r.field("Animalslist", &LevelManager::Animalslist);
    r.field("Levels", &LevelManager::Levels);
}
ENGINE_ENUM(SniperMode::Animals, "SniperMode.Animals", {"STAG", SniperMode::Animals::STAG}, {"LION", SniperMode::Animals::LION},
            {"TIGER", SniperMode::Animals::TIGER}, {"EAGLE", SniperMode::Animals::EAGLE}, {"DUCK", SniperMode::Animals::DUCK},
            {"RABBIT", SniperMode::Animals::RABBIT});

const LevelManager::LevelInfo* LevelManager::level(int level) const
{
    // The range is tested before the subtraction, since level 0 would otherwise become a huge
    // unsigned index. With 10 entries 1 to 10 pass; an empty catalogue rejects every number.
    if (level < 1 || level > static_cast<int>(Levels.size())) {
        GameLog::error("level catalogue " + resource_path(), "no level " + std::to_string(level) + " (it has " +
                           std::to_string(Levels.size()) + ")");
        return nullptr;
    }
    // Level 1 is entry 0. The pointer leads into `Levels`, so it must not be kept beyond the
    // asset's life or a change to the list.
    return &Levels[static_cast<size_t>(level - 1)];
}

const char* SniperMode::animal_name(Animals type)
{
    // There is no default case, so a compiler can warn when a new kind lacks a name.
    switch (type) {
    case Animals::STAG:
        return "STAG";
    case Animals::LION:
        return "LION";
    case Animals::TIGER:
        return "TIGER";
    case Animals::EAGLE:
        return "EAGLE";
    case Animals::DUCK:
        return "DUCK";
    case Animals::RABBIT:
        return "RABBIT";
    }
    // Reached only by a number outside the enumeration; the caller gets empty text, never null.
    return "";
}
