/*
 * Runs the weapon shop around one shared index, Constants::currentcar, which the price, ownership
 * and purchase code reads. The first frame and Step both go through SelectByIndex, which ends in
 * CheckCarUnlock, where stored ownership becomes the state of the buttons and price tag. Buy
 * writes ownership and balance and then calls CheckCarUnlock too, so the screen follows the store.
 * The current mode decides which list and key prefix apply. OnClick stands apart: it moves a
 * display model by its own stored position and leaves currentcar alone.
 */
#include "menus/gun_selection.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "mission/gui_controller.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/pref_keys.h"
#include "state/ui_manager.h"

#include <algorithm>
#include <cstdint>
#include <string>

ENGINE_REGISTER(Gun_Selection, "Gun_Selection")
{
    r.field("SnipersUnlockKey", &Gun_Selection::SnipersUnlockKey);
    r.field("ArGunsUnlockKey", &Gun_Selection::ArGunsUnlockKey);
    r.field("ARBottom", &Gun_Selection::ARBottom);
    r.field("objectProperties", &Gun_Selection::objectProperties);
    r.field("ArGuns", &Gun_Selection::ArGuns);
    r.field("Zoom", &Gun_Selection::Zoom);
    r.field("Power", &Gun_Selection::Power);
    r.field("Stablity", &Gun_Selection::Stablity);
    r.field("buybutton", &Gun_Selection::buybutton);
    r.field("scorebg", &Gun_Selection::scorebg);
    r.field("nextbutton", &Gun_Selection::nextbutton);
    r.field("score", &Gun_Selection::score);
    r.field("Namestxt", &Gun_Selection::Namestxt);
    r.method("ReloadCoins", &Gun_Selection::ReloadCoins);
    r.method("SelectByIndex", &Gun_Selection::SelectByIndex);
    r.method("Buy", &Gun_Selection::Buy);
    r.method("OnClick", &Gun_Selection::OnClick);
    r.method("Step", &Gun_Selection::Step);
    r.method("LoadScene", &Gun_Selection::LoadScene);
    r.method("Back", &Gun_Selection::Back);
}

namespace {

void set_text(const engine::Object& who, const engine::Ref<engine::Text>& text, std::string value, const char* what)
{
    if (engine::Text* t = text.get())
        t->set_text(std::move(value));
    else
        GameLog::error(who, std::string("the ") + what + " label is not set");
}

// Switches an object only when its state differs.
void show(const engine::Object& who, const engine::Ref<engine::GameObject>& object, bool on, const char* what)
{
    engine::GameObject* o = object.get();
    if (!o) {
        GameLog::error(who, std::string(what) + " is not set");
        return;
    }
    if (o->active_self() != on)
        o->set_active(on);
}

void show_child(const engine::Object& who, const engine::Ref<engine::GameObject>& object, size_t index, bool on, const char* what)
{
    engine::GameObject* o = object.get();
    engine::Transform* child = o ? o->transform().child(index) : nullptr;
    if (!child) {
        GameLog::error(who, std::string(what) + " has no child " + std::to_string(index));
        return;
    }
    if (child->game_object().active_self() != on)
        child->game_object().set_active(on);
}

// The text on the first child of `object` (the buy button's and the price tag's label).
void set_first_child_text(const engine::Object& who, const engine::Ref<engine::GameObject>& object, std::string value, const char* what)
{
    engine::GameObject* o = object.get();
    engine::Transform* child = o ? o->transform().child(0) : nullptr;
    engine::Text* text = child ? child->game_object().get_component<engine::Text>() : nullptr;
    if (text)
        text->set_text(std::move(value));
    else
        GameLog::error(who, std::string(what) + " has no price text on its first child");
}

void play_gun_click(const engine::Object& who)
{
    if (UIManager* manager = UIManager::Instance.get())
        manager->btnsound();
    else
        GameLog::error(who, "no menu manager in the scene to play the click");
}

// Prefix "Ar" and index 3 give "Ar3", the key that holds 3 once that weapon is bought.
std::string owned_key(const std::string& prefix, int index) { return prefix + std::to_string(index); }

} // namespace

// This and mode_prefix must test the same modes, or a weapon would be priced from one list while
// its ownership is kept under the other list's prefix.
const std::vector<ObjectProperties>& Gun_Selection::mode_list() const
{
    const bool sniper = Constants::CurrentSelectedMode == GamePlayMode::Story || Constants::CurrentSelectedMode == GamePlayMode::FreeHunting;
    return sniper ? objectProperties : ArGuns;
}

const std::string& Gun_Selection::mode_prefix() const
{
    const bool sniper = Constants::CurrentSelectedMode == GamePlayMode::Story || Constants::CurrentSelectedMode == GamePlayMode::FreeHunting;
    return sniper ? SnipersUnlockKey : ArGunsUnlockKey;
}

// The bounds check matters because SelectByIndex limits currentcar by the length of ArGuns, while
// the mode's list may be objectProperties. The returned pointer goes into the vector itself, so it
// holds only until that list changes.
const ObjectProperties* Gun_Selection::shown_weapon(const char* wanted_for) const
{
    const std::vector<ObjectProperties>& list = mode_list();
    const int index = Constants::currentcar;
    if (index >= 0 && index < static_cast<int>(list.size()))
        return &list[static_cast<size_t>(index)];
    GameLog::error(*this, "the weapon list of this mode has no weapon " + std::to_string(index) + " (wanted for its " + wanted_for + ")");
    return nullptr;
}

void Gun_Selection::on_create() { show(*this, ARBottom, true, "ARBottom"); }

void Gun_Selection::on_first_frame()
{
    // Weapon 0 counts as owned, so CheckCarUnlock stores 0 under Gun here and the last line then
    // reads that 0 back: the shop opens at weapon 0, whatever was chosen before.
    Constants::currentcar = 0;
    ReloadCoins();
    CheckCarUnlock();
    if (const ObjectProperties* weapon = shown_weapon("price"))
        set_first_child_text(*this, buybutton, std::to_string(weapon->Price), "the buy button");
    SelectByIndex(engine::Prefs::get_int(PrefKeys::Gun));
}

void Gun_Selection::ReloadCoins() { set_text(*this, score, "$" + std::to_string(engine::Prefs::get_int(PrefKeys::score)), "coin"); }

// With five weapons, 0 to 4 select directly and 5 wraps to weapon 0, so a caller may step one past
// the end; 6 or -1 is logged and leaves the display as it is.
void Gun_Selection::SelectByIndex(int index)
{
    const int count = static_cast<int>(ArGuns.size());
    if (index < 0 || index > count) {
        GameLog::error(*this, "there is no weapon " + std::to_string(index) + " to show");
        return;
    }
    Constants::currentcar = index == count ? 0 : index;
    // Visits every entry, not just the new one, so the previous weapon's panel, model and marker
    // go off in the same pass without anyone having to remember which it was.
    for (size_t i = 0; i < ArGuns.size(); ++i) {
        const ObjectProperties& weapon = ArGuns[i];
        const bool selected = static_cast<int>(i) == Constants::currentcar;
        if (selected) {
            set_text(*this, Zoom, "-" + weapon.Zoom, "zoom");
            set_text(*this, Power, "-" + weapon.Power, "power");
            set_text(*this, Stablity, "-" + weapon.Stability, "stability");
        }
        show(*this, weapon.PropertiesGUI, selected, "a weapon's stats panel");
        show(*this, weapon.Obj, selected, "a weapon's model");
        show_child(*this, weapon.ObjButtons, 2, selected, "a weapon's button");
    }
    // Must follow the change of currentcar, because ownership and price are looked up through it.
    CheckCarUnlock();
}

void Gun_Selection::CheckCarUnlock()
{
    const int index = Constants::currentcar;
    // For index 3 with prefix "Ar", owned means that "Ar3" holds 3; a key never written reads 0
    // and so matches weapon 0 alone.
    const bool owned = engine::Prefs::get_int(owned_key(mode_prefix(), index)) == index;
    engine::Button* next = nextbutton.get();
    if (!next)
        GameLog::not_set(*this, "nextbutton", "the continue button stays as it is");
    if (owned) {
        // Showing an owned weapon also stores it as the chosen gun. There is no separate confirm
        // step, so browsing leaves the last owned weapon stored.
        engine::Prefs::set_int(PrefKeys::Gun, index);
        show(*this, buybutton, false, "the buy button");
        if (next && !next->interactable())
            next->set_interactable(true);
        show(*this, scorebg, false, "the price tag");
    } else {
        show(*this, buybutton, true, "the buy button");
        if (next && next->interactable())
            next->set_interactable(false);
        show(*this, scorebg, true, "the price tag");
    }
    // Runs after the branches above have switched the tag, so price and name are written only
    // while the weapon is still for sale.
    engine::GameObject* tag = scorebg.get();
    if (tag && tag->active_self()) {
        if (const ObjectProperties* weapon = shown_weapon("price tag")) {
            set_first_child_text(*this, scorebg, "$" + std::to_string(weapon->Price), "the price tag");
            set_text(*this, Namestxt, weapon->Name, "name");
        }
    }
}

// Assumes the weapon is not owned yet, which CheckCarUnlock arranges by hiding the buy button for
// owned ones. With a balance of 500 and a price of 300, the ownership is stored first and then 200
// as the new balance; with 299 coins nothing is bought.
void Gun_Selection::Buy()
{
    play_gun_click(*this);
    const int index = Constants::currentcar;
    const ObjectProperties* weapon = shown_weapon("purchase");
    const int32_t balance = engine::Prefs::get_int(PrefKeys::score);
    if (weapon && balance >= weapon->Price) {
        // Charge only for a weapon whose ownership is stored.
        if (!engine::Prefs::set_int(owned_key(mode_prefix(), index), index)) {
            GameLog::error(*this, "could not store the purchase of weapon " + std::to_string(index) + "; nothing was charged");
        } else {
            const int32_t left = balance - weapon->Price;
            engine::Prefs::set_int(PrefKeys::score, left);
            set_text(*this, score, std::to_string(left), "coin");
        }
    }
    // Also runs when nothing was bought; after a purchase it finds the weapon owned, hides the buy
    // button and enables the continue button.
    CheckCarUnlock();
}

// Stops at the ends instead of wrapping: with five entries and a stored position of 4, +1 gives 5
// and nothing changes.
void Gun_Selection::OnClick(int btn_input)
{
    // Wide sum: the stored position may be any integer.
    const int64_t n = int64_t {engine::Prefs::get_int(PrefKeys::AnimalSelection)} + btn_input;
    if (n < 0 || n >= static_cast<int64_t>(objectProperties.size()))
        return;
    for (const ObjectProperties& weapon : objectProperties)
        show(*this, weapon.Obj, false, "a weapon's model");
    engine::Prefs::set_int(PrefKeys::AnimalSelection, static_cast<int32_t>(n));
    const ObjectProperties& weapon = objectProperties[static_cast<size_t>(n)];
    show(*this, weapon.Obj, true, "a weapon's model");
    set_text(*this, Namestxt, weapon.Name, "name");
}

void Gun_Selection::Step(int delta)
{
    const int count = static_cast<int>(ArGuns.size());
    if (count == 0) {
        GameLog::error(*this, "no weapons to step through");
        return;
    }
    const int shown = std::clamp(static_cast<int>(Constants::currentcar), 0, count - 1);
    // A C++ remainder keeps the sign of the dividend, so count is added and the remainder taken
    // again: with five weapons, weapon 0 shown and delta -1, -1 % 5 is -1, and adding 5 gives 4,
    // the last weapon.
    const int next = static_cast<int>(((int64_t {shown} + delta) % count + count) % count);
    engine::Prefs::set_int(PrefKeys::AnimalSelection, next);
    SelectByIndex(next);
}

// SceneToLoad has to be set before the player continues from the shop; LevelSelection::SetModes is
// one place that does so.
void Gun_Selection::LoadScene() { engine::Engine::current().scenes().load_scene(GUI_Controller::SceneToLoad); }

void Gun_Selection::Back()
{
    UIManager::InstantitatePrefab(MenuTemplates::Loading);
    engine::Engine::current().scenes().load_scene(Scenes::MainMenu.name);
}
