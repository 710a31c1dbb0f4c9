/*
 * Turns a press on a level button into the start of a story level: the label text is read back as
 * the level number, stored with the mode in Constants, and the weapon shop scene is opened. The
 * label is therefore data as well as display, so whatever fills LevelNO must write a plain decimal
 * number.
 */
#include "menus/level_info.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "services/kill_record.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/ui_manager.h"

#include <charconv>
#include <optional>
#include <string>

ENGINE_REGISTER(levelInfo, "levelInfo")
{
    r.field("btn", &levelInfo::btn);
    r.field("LevelNO", &levelInfo::LevelNO);
    r.field("Discription", &levelInfo::Discription);
    r.field("Scenename", &levelInfo::Scenename);
    r.field("AnimalsToHunt", &levelInfo::AnimalsToHunt);
    r.field("TotalTime", &levelInfo::TotalTime);
    r.field("typeofAnimal", &levelInfo::typeofAnimal);
    r.method("OnClickbtn", &levelInfo::OnClickbtn);
}

namespace {

// The whole label as a decimal integer (surrounding blanks allowed); empty otherwise.
std::optional<int32_t> parse_level_number(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    // An empty or all-blank label gives npos for both searches, so it must leave before the
    // pointers are formed.
    if (first == std::string::npos)
        return std::nullopt;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars does not accept a leading plus sign, so it is skipped here: " +7 " yields 7.
    if (*begin == '+')
        ++begin;
    int32_t value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    // The end check rejects trailing text such as "12a", where from_chars alone would succeed with
    // 12; a number too large for int32_t sets the error instead.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

void levelInfo::OnClickbtn()
{
    engine::Text* number = GameLog::required(*this, LevelNO, "LevelNO");
    if (!number)
        return;
    const std::string& label = number->text();
    const std::optional<int32_t> level = parse_level_number(label);
    if (!level) {
        GameLog::error(*this, "\"" + label + "\" is not a level number");
        return;
    }
    // Nothing is changed before this point, so a bad label leaves level, mode and scene alone.
    UIManager::InstantitatePrefab(MenuTemplates::Loading);
    Constants::currentlevel = *level;
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    engine::Engine::current().scenes().load_scene(Scenes::WeaponSelection.name);
}

engine::Routine levelInfo::Upload(std::string LevelNo) { return KillRecord::Upload(std::move(LevelNo)); }
