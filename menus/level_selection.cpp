/*
 * Builds one button per level of the catalogue in use, then paints each as open or locked from the
 * stored progress. The position in `buttons` ties this together: index j stands for level j + 1
 * and is open when j is not above the progress stored under the key that
 * Constants::Key_ModeSelection currently names. SetModes changes that key and the mission scene,
 * then reloads the scene so that the list is built afresh. SelectLevel records a level and
 * repaints the open buttons with the chosen one highlighted.
 */
#include "menus/level_selection.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/level_info.h"
#include "mission/gui_controller.h"
#include "mission/level_maps.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/level_manager.h"
#include "state/ui_manager.h"

#include <string>

ENGINE_REGISTER(LevelMode, "LevelMode")
{
    r.field("Locked", &LevelMode::Locked);
    r.field("UnLocked", &LevelMode::UnLocked);
    r.field("Selected", &LevelMode::Selected);
}

ENGINE_REGISTER(LevelSelection, "LevelSelection")
{
    r.field("LevelData", &LevelSelection::LevelData);
    r.field("IndustryLevelData", &LevelSelection::IndustryLevelData);
    r.field("LevelPrefab", &LevelSelection::LevelPrefab);
    r.field("LevelContentList", &LevelSelection::LevelContentList);
    r.field("LevelModes", &LevelSelection::LevelModes);
    r.field("buttons", &LevelSelection::buttons);
    r.method("SetModes", &LevelSelection::SetModes);
    r.method("Back", &LevelSelection::Back);
    r.method("Next", &LevelSelection::Next);
}

namespace {

// The click of the scene's menu manager. A scene without one is a content error;
// the operation that wanted the click still completes.
void click_sound(const engine::Object& who)
{
    if (UIManager* manager = UIManager::Instance.get())
        manager->btnsound();
    else
        GameLog::error(who, "no menu manager in the scene to play the click");
}

// The key is itself a variable: SetModes points it at the desert or the industry progress, so the
// same call answers for whichever of them is chosen.
int32_t open_progress() { return engine::Prefs::get_int(Constants::Key_ModeSelection); }

// Applies one sprite of every sprite set in turn, so the last set's sprite stays.
template <class Pick>
void apply_sprites(const engine::Object& who, engine::Button& button, const std::vector<LevelMode>& modes, Pick pick)
{
    engine::Image* image = button.image();
    if (!image) {
        GameLog::error(who, "the level button " + button.game_object().path() + " has no image");
        return;
    }
    for (const LevelMode& mode : modes)
        image->set_sprite(pick(mode));
}

} // namespace

void LevelSelection::on_first_frame()
{
    // The list comes first because show_progress walks the buttons that build_list adds.
    build_list();
    show_progress();
}

const LevelManager* LevelSelection::catalogue() const { return LevelMaps::in_use(LevelData, IndustryLevelData, *this); }

// A missing part ends the build at once; buttons added before it stay in the list and still get
// their progress state.
void LevelSelection::build_list()
{
    const LevelManager* catalogue = this->catalogue();
    engine::GameObject* list = GameLog::required(*this, LevelContentList, "LevelContentList");
    if (!catalogue || !list)
        return;
    engine::Transform& content = list->transform();
    for (size_t i = 0; i < catalogue->Levels.size(); ++i) {
        const LevelManager::LevelInfo& level = catalogue->Levels[i];
        engine::Ref<engine::GameObject> made = engine::instantiate(LevelPrefab, {.parent = &content});
        engine::GameObject* object = made.get();
        if (!object)
            return; // the loader has reported the missing template
        levelInfo* info = object->get_component<levelInfo>();
        if (!info) {
            GameLog::error(*this, "the level button template has no levelInfo (" + object->path() + ")");
            return;
        }
        engine::Text* number = GameLog::required(*info, info->LevelNO, "LevelNO");
        engine::Text* description = GameLog::required(*info, info->Discription, "Discription");
        if (!number || !description)
            return;
        // Levels count from 1 on screen, and levelInfo parses this very text on a press: catalogue
        // entry 2 gets the label 3 and so starts level 3.
        number->set_text(std::to_string(i + 1));
        std::string lines;
        for (const std::string& line : level.Discriptions)
            lines += line + "\n";
        description->set_text(std::move(lines));
        info->TotalTime = level.Time_Limit;
        info->Scenename = level.SceneName;
        for (const AnimalCount& count : level.AnimalToKill) {
            // The total runs over all entries of the kill list: counts of 2 and 3 add 5 to the
            // value the template starts with.
            info->AnimalsToHunt += count.Counts;
            info->typeofAnimal.push_back(count);
        }
        // Relies on `buttons` starting empty, as entries already set in content would shift each
        // level's position.
        buttons.push_back(info->btn);
    }
}

void LevelSelection::show_progress()
{
    const LevelManager* shown = LevelMaps::industry_in_use() ? IndustryLevelData.get() : LevelData.get();
    const int32_t levels = shown ? static_cast<int32_t>(shown->Levels.size()) : 0;
    for (size_t j = 0; j < buttons.size(); ++j) {
        engine::Button* button = buttons[j].get();
        if (!button) {
            GameLog::error(*this, "level button " + std::to_string(j + 1) + " is not set");
            continue;
        }
        const int32_t index = static_cast<int32_t>(j);
        // Progress 0 opens just the first level; progress 2 opens indexes 0 to 2, which are levels
        // 1 to 3.
        if (index <= open_progress()) {
            button->set_interactable(true);
            apply_sprites(*this, *button, LevelModes, [](const LevelMode& m) { return m.UnLocked; });
            if (engine::GameObject* list = GameLog::required(*this, LevelContentList, "LevelContentList")) {
                engine::Transform& content = list->transform();
                const glm::vec3 at = content.position();
                // Each open button overwrites the position, so the last open one decides where the
                // list stands: with 10 levels and progress 2 that is index 2, giving x = (10 - 2 +
                // 1) * 500 = 4500.
                content.set_position({static_cast<float>((levels - index + 1) * 500), at.y, 0.0f});
            }
        } else {
            // Only the sprite changes here; whether a locked button reacts to a press stays as its
            // template sets it.
            apply_sprites(*this, *button, LevelModes, [](const LevelMode& m) { return m.Locked; });
        }
    }
}

// The choices sit in static state, which outlives the reload. They must be set before it, because
// the new LevelSelection reads progress through the key on its first frame. SceneToLoad is used
// later, when the weapon shop's LoadScene opens the mission.
void LevelSelection::SetModes(bool b)
{
    if (b) {
        Constants::Key_ModeSelection = Constants::Key_LevelLockDesert;
        GUI_Controller::SceneToLoad = Scenes::DesertHunting.name;
    } else {
        GUI_Controller::SceneToLoad = Scenes::FreeHunting.name;
        Constants::Key_ModeSelection = Constants::Key_LevelLockIndustry;
    }
    auto& scenes = engine::Engine::current().scenes();
    scenes.load_scene(scenes.active_scene_name());
}

void LevelSelection::SelectLevel(int levelno)
{
    UIManager::InstantitatePrefab(MenuTemplates::Loading);
    click_sound(*this);
    Constants::currentlevel = levelno;
    // Open buttons go back to the plain open sprite first, which clears an earlier highlight;
    // locked buttons are left untouched.
    for (size_t j = 0; j < buttons.size(); ++j) {
        if (static_cast<int32_t>(j) > open_progress())
            continue;
        engine::Button* button = buttons[j].get();
        if (!button)
            continue;
        button->set_interactable(true);
        apply_sprites(*this, *button, LevelModes, [](const LevelMode& m) { return m.UnLocked; });
        engine::Transform& transform = button->game_object().transform();
        if (engine::Transform* marker = transform.child(0))
            marker->game_object().set_active(true);
        else
            GameLog::error(*this, "the level button " + button->game_object().path() + " has no highlight child");
        transform.set_local_scale({1.0f, 1.0f, 1.0f});
    }
    // A number outside the list is a content error: the highlight is skipped.
    if (levelno < 1 || levelno > static_cast<int>(buttons.size()) || !buttons[static_cast<size_t>(levelno - 1)]) {
        GameLog::error(*this, "there is no level button " + std::to_string(levelno) + " to highlight");
        return;
    }
    // levelno counts from 1, so level 3 is buttons[2]. This has to follow the loop, which would
    // otherwise paint over the Selected sprite.
    apply_sprites(*this, *buttons[static_cast<size_t>(levelno - 1)], LevelModes, [](const LevelMode& m) { return m.Selected; });
}

void LevelSelection::Back()
{
    engine::Engine::current().scenes().load_scene(Scenes::MainMenu.name);
    UIManager::InstantitatePrefab(MenuTemplates::Loading);
    click_sound(*this);
}
