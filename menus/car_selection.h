#pragma once
// The item shop: the stand panel of the vehicle template's main menu. The player
// browses a row of display models, turns the shown one by dragging, buys items with
// coins and continues with an owned item. Item k is owned when the stored
// "unlockcar<k>" holds k, so item 0 is owned from the start; buying stores k and
// takes the price from "score". The shown item lives in `Constants::currentcar`
// only (it chooses the vehicle of the runner levels); the shop stores no selection.
//
// The models are the children of the scene object tagged `Tags::cars`, found on the first
// frame; `acc`, `ObjButtons`, `carsprice` and `Names` are content with one entry per
// model. A list that is too short, a missing label or button, or an index outside
// the row is a content error: it is logged and the shop goes on with what it has,
// never reading past the end of a list.

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Scrollbar;
class Text;
} // namespace engine

class CarSelection final : public engine::Behaviour {
public:
    // Display models, one per child of `carsparent` (filled on the first frame).
    std::vector<engine::Ref<engine::GameObject>> cars;
    // A companion object per item, shown together with its item.
    std::vector<engine::Ref<engine::GameObject>> acc;
    engine::Ref<engine::GameObject> carsparent; // the object tagged `Tags::cars` (found on the first frame)
    std::vector<int32_t> carsprice;             // price of each item in coins
    std::vector<std::string> Names;             // name of each item
    // Each item's button; its third child (index 2) is the selection marker.
    std::vector<engine::Ref<engine::GameObject>> ObjButtons;
    engine::Ref<engine::GameObject> bikes;         // the stand, shown while the shop is enabled
    engine::Ref<engine::GameObject> bikeselection; // this shop's panel
    engine::Ref<engine::GameObject> menupanel;     // the main panel Back() returns to
    engine::Ref<engine::GameObject> buybutton;     // first child holds the price text
    engine::Ref<engine::GameObject> scorebg;       // price tag; first child holds the price text
    engine::Ref<engine::Button> nextbutton;        // interactable only for an owned item
    engine::Ref<engine::Text> score;               // coin balance
    engine::Ref<engine::Text> Namestxt;            // item name
    engine::Ref<engine::Scrollbar> Target;         // scrollbar of the item row
    float Step = 0.1f;                             // scrollbar step of Increment / Decrement
    std::string nextObjectToInstantiate;           // menu template opened by Next()

    void on_first_frame() override;
    void on_enable() override;

    // Shows item `index` (the number of items wraps to 0) and its selection marker.
    void SelectByIndex(int index);
    // Shows the previous item, wrapping from the first to the last; markers stay.
    void Left();
    // Bound to the row's right arrow; does nothing.
    void Right(float value);
    void Increment();
    void Decrement();
    // Bound to dragging on the model: turns the shown model by the drag axis.
    void RotateVehicles();
    // Refreshes buy button, continue button, price tag and name for the shown item.
    void CheckCarUnlock();
    // Buys the shown item when the balance covers its price; otherwise nothing.
    void Buy();
    void Next();
    void Back();
    // Starts loading the mission scene (build index 2) in the background.
    void LoadScene();

    // Degrees of turn per unit of the horizontal drag axis.
    static constexpr float rotate_degrees_per_axis = 3.0f;

private:
    int item_count() const { return static_cast<int>(cars.size()); }
    // Shows or hides the entry `index` of `list` (when it exists).
    void show_entry(const std::vector<engine::Ref<engine::GameObject>>& list, const char* list_name, int index, bool on);
    // The price of item `index`, or nothing (logged) when the list has no entry.
    bool price_of(int index, int32_t& price) const;
    void show_balance_with_sign();
};
