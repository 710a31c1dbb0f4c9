/*
 * Implements the menu operations once, in the base that both manager classes inherit. Operations
 * that switch objects first look up their target, by tag, by name or through a reference set in
 * the scene; a failed lookup is logged and the operation then does nothing. Creating a menu, at
 * once or after a delay, goes through the one static InstantitatePrefab.
 */
#include "state/ui_manager.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"

using internal_state::MenuManagerOps;

// One body serves both classes, with Self standing for each in turn, so an entry added here is
// registered for both.
ENGINE_REGISTER_TWINS(UIManager, "UIManager", SniperMode::UIManager, "SniperMode.UIManager")
{
    r.field("hudmenu", &Self::hudmenu);
    r.field("buttonsound", &Self::buttonsound);
    r.method("InstantitatePrefab", &Self::InstantitatePrefab);
    r.static_field("Instance", Self::Instance);
}

void MenuManagerOps::InstantitatePrefab(std::string InstantiateObject)
{
    // A missing template is reported by the loader as a content error.
    engine::instantiate(MenuTemplates::path(InstantiateObject));
}

namespace {

engine::GameObject* find_by_tag(const std::string& tag, const char* operation)
{
    engine::GameObject* object = engine::find_with_tag(tag);
    if (!object)
        GameLog::error(operation, "no active object tagged '" + tag + "'");
    return object;
}

// The named object is only a handle: its first child gets switched while the object itself stays
// active, so the same name still finds it when the child is off.
engine::GameObject* first_child_of(const std::string& name, const char* operation)
{
    engine::GameObject* object = engine::find(name);
    if (!object) {
        GameLog::error(operation, "no active object named '" + name + "'");
        return nullptr;
    }
    engine::Transform* child = object->transform().child(0);
    if (!child) {
        GameLog::error(operation, "'" + name + "' has no child");
        return nullptr;
    }
    return &child->game_object();
}

} // namespace

void MenuManagerOps::EnableMenuusingtag(std::string enableObject)
{
    if (auto* o = find_by_tag(enableObject, "EnableMenuusingtag"))
        o->set_active(true);
}

void MenuManagerOps::DisableMenuusingtag(std::string DisableObject)
{
    if (auto* o = find_by_tag(DisableObject, "DisableMenuusingtag"))
        o->set_active(false);
}

void MenuManagerOps::EnableMenuusingname(std::string name)
{
    if (auto* o = first_child_of(name, "EnableMenuusingname"))
        o->set_active(true);
}

void MenuManagerOps::DisableMenuusingname(std::string name)
{
    if (auto* o = first_child_of(name, "DisableMenuusingname"))
        o->set_active(false);
}

void MenuManagerOps::SceneToLoad() { engine::Engine::current().scenes().load_scene_async(Constants::scenetoload); }

// The name is taken by value so that the suspended routine owns its copy; a reference could
// outlive the caller's string during the wait.
engine::Routine MenuManagerOps::InstantitatePrefabWithDelay(float Delay, std::string InstantiateObject)
{
    engine::Log::info(InstantiateObject);
    co_await engine::wait_seconds(Delay);
    InstantitatePrefab(InstantiateObject);
}

void MenuManagerOps::Enablehudmenu()
{
    // The menu's own flag is tested, not the state of its parents, and set_active is called only
    // for a real change.
    engine::GameObject* menu = GameLog::required(*this, hudmenu, "hudmenu");
    if (menu && !menu->active_self())
        menu->set_active(true);
}

void MenuManagerOps::DisableHudmenu()
{
    engine::GameObject* menu = GameLog::required(*this, hudmenu, "hudmenu");
    if (menu && menu->active_self())
        menu->set_active(false);
}

void MenuManagerOps::btnsound()
{
    engine::AudioSource* sound = GameLog::required(*this, buttonsound, "buttonsound", "no click sound");
    if (!sound)
        return;
    // Stopping first cuts off a click still sounding from the previous press, so that quick
    // presses each start it from the beginning.
    sound->stop();
    sound->play();
}
