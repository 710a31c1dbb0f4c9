#pragma once
// The weapon shop (`Scenes::WeaponSelection` scene): between the mode or level choice and
// the mission. It shows one weapon at a time, sells weapons for coins ("score"),
// lets the player continue only with an owned weapon and then opens the mission
// scene named by `GUI_Controller::SceneToLoad`.
//
// Two lists: the sniper list (`objectProperties`, key prefix `SnipersUnlockKey`) for
// the story and free-hunting modes, the rifle list (`ArGuns`, `ArGunsUnlockKey`) for
// every other mode. Prices, names and ownership come from the list of the current
// mode; models, markers and stats always come from `ArGuns`, so the scene keeps both
// lists the same length. Weapon k is owned when the key prefix + k holds k, so
// weapon 0 is always owned. The shown weapon is `Constants::currentcar`.
//
// Content errors (an index outside the lists, a missing label or object) are logged
// and change nothing; a purchase whose ownership cannot be stored is not charged.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "menus/object_properties.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

class Gun_Selection final : public engine::Behaviour {
public:
    std::string SnipersUnlockKey = "Sniper"; // key prefix of the sniper list
    std::string ArGunsUnlockKey = "Ar";      // key prefix of the rifle list
    engine::Ref<engine::GameObject> ARBottom; // rifle list's bottom bar, shown when created
    std::vector<ObjectProperties> objectProperties; // the sniper list
    std::vector<ObjectProperties> ArGuns;           // the rifle list
    engine::Ref<engine::Text> Zoom, Power, Stablity; // stat readouts
    engine::Ref<engine::GameObject> buybutton; // its first child holds the price text
    engine::Ref<engine::GameObject> scorebg;   // price tag; its first child holds the price text
    engine::Ref<engine::Button> nextbutton;    // continue, only with an owned weapon
    engine::Ref<engine::Text> score;           // coin balance
    engine::Ref<engine::Text> Namestxt;        // weapon name

    void on_create() override;
    // Shows weapon 0 with the balance and its buy state.
    void on_first_frame() override;

    // Coin label = "$" + the stored balance. Also called after a rewarded video.
    void ReloadCoins();
    // Shows weapon `index` (0 .. length of `ArGuns`; the length wraps to 0).
    void SelectByIndex(int index);
    // Buy button, continue button, price tag and name for the shown weapon.
    void CheckCarUnlock();
    // Buys the shown weapon when the balance covers its price.
    void Buy();
    // Steps the sniper list's display model by `btn_input` (-1, +1), within the list.
    void OnClick(int btn_input);
    // The carousel: shows the weapon `delta` places from the shown one, wrapping
    // around the list, exactly as its Gun button would (model, stats, price, buy
    // state), and keeps "AnimalSelection" at that weapon.
    void Step(int delta);
    // Opens the mission scene.
    void LoadScene();
    // Back to "MainMenu" with the loading overlay.
    void Back();

private:
    // The list and key prefix of the current mode.
    const std::vector<ObjectProperties>& mode_list() const;
    const std::string& mode_prefix() const;
    // The shown weapon of the mode's list; null (logged) when the list has none.
    const ObjectProperties* shown_weapon(const char* wanted_for) const;
};
