/*
 * Drives the shop panel from one shared index, Constants::currentcar, which the browsing methods
 * change and the others read. The first frame collects the display models, and their number then
 * sets the length of the row for all browsing. After a change of item or a purchase, control ends
 * in CheckCarUnlock, which reads ownership back from the stored preferences and brings the
 * buttons, price texts and name into line with it. Ownership and balance are therefore not cached
 * in the object. Missing content is mostly logged and skipped, so one unset reference does not
 * stop the rest of a refresh.
 */
#include "menus/car_selection.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/touch_input.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/pref_keys.h"
#include "state/ui_manager.h"

#include <algorithm>

ENGINE_REGISTER(CarSelection, "CarSelection")
{
    r.field("cars", &CarSelection::cars);
    r.field("acc", &CarSelection::acc);
    r.field("carsparent", &CarSelection::carsparent);
    r.field("carsprice", &CarSelection::carsprice);
    r.field("Names", &CarSelection::Names);
    r.field("ObjButtons", &CarSelection::ObjButtons);
    r.field("bikes", &CarSelection::bikes);
    r.field("bikeselection", &CarSelection::bikeselection);
    r.field("menupanel", &CarSelection::menupanel);
    r.field("buybutton", &CarSelection::buybutton);
    r.field("scorebg", &CarSelection::scorebg);
    r.field("nextbutton", &CarSelection::nextbutton);
    r.field("score", &CarSelection::score);
    r.field("Namestxt", &CarSelection::Namestxt);
    r.field("Target", &CarSelection::Target);
    r.field("Step", &CarSelection::Step);
    r.field("nextObjectToInstantiate", &CarSelection::nextObjectToInstantiate);
    r.method("SelectByIndex", &CarSelection::SelectByIndex);
    r.method("Left", &CarSelection::Left);
    r.method("RotateVehicles", &CarSelection::RotateVehicles);
    r.method("Buy", &CarSelection::Buy);
    r.method("Next", &CarSelection::Next);
    r.method("Back", &CarSelection::Back);
    r.method("LoadScene", &CarSelection::LoadScene);
}

namespace {

// Objects already in the wanted state are left alone, so a repeated refresh does not call
// set_active on them again.
void set_active_if_changed(engine::GameObject& object, bool on)
{
    if (object.active_self() != on)
        object.set_active(on);
}

void set_text(const engine::Object& who, const engine::Ref<engine::Text>& label, const char* field, std::string value)
{
    if (engine::Text* text = label.get())
        text->set_text(std::move(value));
    else
        GameLog::not_set(who, field);
}

// The text label on the first child of `holder` (the price text of the buy button
// and of the price tag).
void set_first_child_text(const engine::Object& who, const engine::Ref<engine::GameObject>& holder, const char* field, std::string value)
{
    // Each lookup gives null when the one before it did, so an unset holder, a holder without
    // children and a first child without a text all end in the same error below.
    engine::GameObject* object = holder.get();
    engine::Transform* first = object ? object->transform().child(0) : nullptr;
    engine::Text* text = first ? first->game_object().get_component<engine::Text>() : nullptr;
    if (text)
        text->set_text(std::move(value));
    else
        GameLog::error(who, std::string(field) + " has no first child with a text");
}

void play_car_click(const engine::Object& who)
{
    UIManager* manager = UIManager::Instance.get();
    if (!manager) {
        GameLog::warning(who, "no menu manager to play the click");
        return;
    }
    manager->btnsound();
}

} // namespace

// Starts the shop at item 0, whatever item another screen left in the shared index. The reset has
// to come before the models are collected, because the index is used on the new list directly.
void CarSelection::on_first_frame()
{
    Constants::currentcar = 0;

    carsparent = engine::find_with_tag(Tags::cars);
    if (engine::GameObject* parent = carsparent.get()) {
        engine::Transform& row = parent->transform();
        // Replaces whatever the list held with one empty reference per child, so item k is child k
        // of the row and item_count() equals the number of children.
        cars.assign(row.child_count(), {});
        for (size_t k = 0; k < row.child_count(); ++k)
            cars[k] = &row.child(k)->game_object();
        // Only the first model is switched on; the others keep the state the scene gave them until
        // a browsing method runs over the whole row.
        if (!cars.empty())
            cars[Constants::currentcar]->set_active(true);
    } else {
        GameLog::error(*this, std::string("no active object tagged \"") + Tags::cars + "\" holds the display models");
    }

    show_balance_with_sign();
    CheckCarUnlock();
    // CheckCarUnlock writes the buy button's price only while that button is active. This fills
    // the text for the first item even when it is owned and its button hidden.
    int32_t price = 0;
    if (price_of(Constants::currentcar, price))
        set_first_child_text(*this, buybutton, "buybutton", std::to_string(price));
}

// The balance is read from the preferences again at each enable, so coins gained or spent while
// the shop was disabled show up.
void CarSelection::on_enable()
{
    show_balance_with_sign();
    if (engine::GameObject* stand = bikes.get())
        stand->set_active(true);
    else
        GameLog::not_set(*this, "bikes");
}

void CarSelection::show_balance_with_sign()
{
    set_text(*this, score, "score", "$" + std::to_string(engine::Prefs::get_int(PrefKeys::score)));
}

// On failure `price` keeps its old value, so callers must test the result before using it. With
// three prices, indexes 0 to 2 succeed, while -1 and 3 are logged and refused.
bool CarSelection::price_of(int index, int32_t& price) const
{
    if (index < 0 || index >= static_cast<int>(carsprice.size())) {
        GameLog::error(*this, "carsprice has no entry for item " + std::to_string(index));
        return false;
    }
    price = carsprice[static_cast<size_t>(index)];
    return true;
}

// Only the upper end is checked, so `index` must not be negative; the callers here count up from
// 0.
void CarSelection::show_entry(const std::vector<engine::Ref<engine::GameObject>>& list, const char* list_name, int index,
                              bool on)
{
    if (index >= static_cast<int>(list.size())) {
        GameLog::error(*this, std::string(list_name) + " has no entry for item " + std::to_string(index));
        return;
    }
    if (engine::GameObject* object = list[static_cast<size_t>(index)].get())
        object->set_active(on);
    else
        GameLog::error(*this, std::string(list_name) + " entry " + std::to_string(index) + " is not set");
}

void CarSelection::SelectByIndex(int index)
{
    // An index equal to the item count is let through on purpose and wraps below. With 3 items, 3
    // selects item 0, while 4 and -1 are refused and leave the current item as it was.
    if (index < 0 || index > item_count()) {
        GameLog::error(*this, "SelectByIndex(" + std::to_string(index) + ") is outside the row of " +
                      std::to_string(item_count()) + " items");
        return;
    }
    Constants::currentcar = index == item_count() ? 0 : index;
    // Every item is set, not just the old and the new one, so the result does not depend on what
    // was shown before.
    for (int i = 0; i < item_count(); ++i) {
        bool shown = i == Constants::currentcar;
        show_entry(acc, "acc", i, shown);
        show_entry(cars, "cars", i, shown);
        if (i >= static_cast<int>(ObjButtons.size())) {
            GameLog::error(*this, "ObjButtons has no entry for item " + std::to_string(i));
            continue;
        }
        // The marker is looked up in steps because the button reference may be unset or the button
        // may have fewer than three children; both cases are logged and the loop goes on.
        engine::GameObject* button = ObjButtons[static_cast<size_t>(i)].get();
        engine::Transform* marker = button ? button->transform().child(2) : nullptr;
        if (marker)
            marker->game_object().set_active(shown);
        else
            GameLog::error(*this, "ObjButtons entry " + std::to_string(i) + " has no selection marker (third child)");
    }
    // Must follow the change of currentcar, since it takes the item to describe from there and not
    // from an argument.
    CheckCarUnlock();
    play_car_click(*this);
}

void CarSelection::Left()
{
    // With an empty row the wrap below would give item_count() - 1 = -1, an index no list has.
    if (item_count() == 0) {
        GameLog::error(*this, "Left() with no items in the row");
        return;
    }
    // With 3 items, going left from 0 gives -1 and wraps to 2. A leftover index of 7 becomes 6,
    // which the second test brings back to 2.
    Constants::currentcar -= 1;
    if (Constants::currentcar < 0)
        Constants::currentcar = item_count() - 1;
    // A current item beyond the row (set by another screen) is brought back inside it.
    if (Constants::currentcar >= item_count())
        Constants::currentcar = item_count() - 1;
    for (int i = 0; i < item_count(); ++i) {
        bool shown = i == Constants::currentcar;
        show_entry(cars, "cars", i, shown);
        show_entry(acc, "acc", i, shown);
    }
    CheckCarUnlock();
    play_car_click(*this);
}

void CarSelection::Right(float) { }

// The clamp keeps the bar within 0 to 1: at 0.95 a step of 0.1 ends at 1.0, not 1.05.
void CarSelection::Increment()
{
    if (engine::Scrollbar* bar = Target.get())
        bar->set_value(std::clamp(bar->value() + Step, 0.0f, 1.0f));
    else
        GameLog::not_set(*this, "Target");
}

void CarSelection::Decrement()
{
    if (engine::Scrollbar* bar = Target.get())
        bar->set_value(std::clamp(bar->value() - Step, 0.0f, 1.0f));
    else
        GameLog::not_set(*this, "Target");
}

void CarSelection::RotateVehicles()
{
    int index = Constants::currentcar;
    // The index is shared with other screens and the model reference can be empty, so both are
    // checked before the list is read.
    if (index < 0 || index >= item_count() || !cars[static_cast<size_t>(index)]) {
        GameLog::error(*this, "no display model for item " + std::to_string(index));
        return;
    }
    // The angle is proportional to the drag: an axis value of 0.5 turns the model 1.5 degrees, and
    // 0 leaves it still.
    float axis = engine::TouchInput::axis("Mouse X");
    // A turn about the model's own downward axis: positive drags turn it to the left.
    cars[static_cast<size_t>(index)]->transform().rotate_around_axis({0.0f, -1.0f, 0.0f},
                                                                     rotate_degrees_per_axis * axis);
}

// Changes only the widgets, not the stored data or the current item, so it can be called again at
// any time. Each widget is handled on its own, and one that is not set does not keep the others
// from updating.
void CarSelection::CheckCarUnlock()
{
    const int index = Constants::currentcar;
    // Item 2 is owned only if its key holds 2; a stored 0 or 1 does not count. Buy must keep
    // writing the item's own index for this test to hold.
    const bool owned = engine::Prefs::get_int(PrefKeys::unlockcar(index)) == index;

    if (engine::GameObject* buy = buybutton.get())
        set_active_if_changed(*buy, !owned);
    else
        GameLog::not_set(*this, "buybutton");
    if (engine::Button* next = nextbutton.get()) {
        if (next->interactable() != owned)
            next->set_interactable(owned);
    } else {
        GameLog::not_set(*this, "nextbutton");
    }
    engine::GameObject* tag = scorebg.get();
    if (tag)
        set_active_if_changed(*tag, !owned);
    else
        GameLog::not_set(*this, "scorebg");

    // The active states are read after the updates above, so prices are looked up and written only
    // for an item not yet owned, and an owned item without a price entry logs no error here.
    int32_t price = 0;
    if (tag && tag->active_self() && price_of(index, price))
        set_first_child_text(*this, scorebg, "scorebg", "$" + std::to_string(price));
    // The buy button names the price of the item it buys, not of the item shown
    // first.
    engine::GameObject* buy = buybutton.get();
    if (buy && buy->active_self() && price_of(index, price))
        set_first_child_text(*this, buybutton, "buybutton", std::to_string(price));

    // The name is shown whether or not the item is owned. If the list is too short, the label
    // keeps the previous item's name.
    if (index >= 0 && index < static_cast<int>(Names.size()))
        set_text(*this, Namestxt, "Namestxt", Names[static_cast<size_t>(index)]);
    else
        GameLog::error(*this, "Names has no entry for item " + std::to_string(index));
}

void CarSelection::Buy()
{
    const int index = Constants::currentcar;
    int32_t price = 0;
    if (price_of(index, price)) {
        int32_t balance = engine::Prefs::get_int(PrefKeys::score);
        // A balance equal to the price is enough: 500 coins buy an item costing 500 and leave 0. A
        // smaller balance changes nothing and plays no click.
        if (balance >= price) {
            engine::Prefs::set_int(PrefKeys::unlockcar(index), index);
            engine::Prefs::set_int(PrefKeys::score, balance - price);
            set_text(*this, score, "score", std::to_string(balance - price));
            play_car_click(*this);
        }
    }
    // Runs after a refused purchase too; after a successful one it hides the buy button and price
    // tag and enables the next button.
    CheckCarUnlock();
}

// Opens the next menu first, then destroys the whole hierarchy this component belongs to, not just
// its panel.
void CarSelection::Next()
{
    UIManager::InstantitatePrefab(nextObjectToInstantiate);
    engine::destroy(transform().root().game_object());
}

// Hides the stand as well as the panel; on_enable shows the stand again when the shop returns. The
// current item is left as it is, so the last one browsed stays chosen.
void CarSelection::Back()
{
    if (engine::GameObject* main = menupanel.get())
        main->set_active(true);
    else
        GameLog::not_set(*this, "menupanel");
    if (engine::GameObject* panel = bikeselection.get())
        panel->set_active(false);
    if (engine::GameObject* stand = bikes.get())
        stand->set_active(false);
}

void CarSelection::LoadScene()
{
    // SceneToLoad takes no argument; the scene is passed through this shared value, so it has to
    // be set before the call.
    Constants::scenetoload = Scenes::Riding.build_index;
    UIManager::SceneToLoad();
}
