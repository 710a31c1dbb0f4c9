#pragma once
// The end-of-mission menus. One component, `Gameover`, serves both outcomes of the
// `MenuTemplates::Gameover` template: `LevelCompleteCall` ("Mission Complete": reward,
// unlock progress, next-level button) and `LevelFailedCall` ("Mission Failed": the
// kills made). Whoever instantiates the template calls one of them right away,
// before the menu's first frame. On its first frame the menu stops game time; the
// time scale stays 0 after its buttons load a scene, whose components set it back.
//
// `SniperMode::LevelClearMenu` and `SniperMode::LevelFailMenu` are the same menu
// with another first-frame step (`MenuTemplates::LevelClearMenu`, `MenuTemplates::LevelFailMenu`).
//
// The next level comes from the catalogue of the map being played (`LevelData` for
// the desert, `IndustryLevelData` for the industry map; mission/level_maps.h). After
// the last level of the map, Next opens that map's level list ("LevelSelection").
//
// The kill record goes out when the menu shows: on its first frame the menu starts
// `Upload` with the level being played (`Constants::currentlevel`, in decimal), once
// per menu, so once per mission end. The upload runs on the menu and ends with it;
// its outcome is only logged.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "state/content_names.h"
#include "state/level_manager.h"

#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

class Gameover : public engine::Behaviour {
public:
    engine::Ref<LevelManager> LevelData;         // desert catalogue, for the next level's scene
    engine::Ref<LevelManager> IndustryLevelData; // industry catalogue, likewise
    engine::Ref<engine::Text> Title;             // "Mission Complete" / "Mission Failed"
    engine::Ref<engine::Text> Reward;            // reward paid, in decimal
    engine::Ref<engine::Text> TotalKilled;       // kill figure, in decimal
    engine::Ref<engine::GameObject> NextButton;  // shown on completion
    // Raised at the end of `LevelCompleteCall`, for what the menu adds to a
    // completion (its star rating).
    engine::Event onComplete;

    // First-frame operation: stops game time and uploads the kill record.
    void on_first_frame() override;
    // Loads the level after the one just played; after the last level of the map's
    // catalogue, the level list.
    virtual void Next();
    virtual void MainMenu();
    virtual void OpenSettings();
    virtual void Restart();

    void LevelCompleteCall();
    void LevelFailedCall();
    // The mode switch button: the main menu.
    void SwithchMode();

    // Pays the mission reward: a random 20 to 39 times the level, shown in `Reward`
    // and added to "score". Returns the amount.
    int pay_reward();

    // The kill-record upload for level `LevelNo` (text, sent unchanged).
    engine::Routine Upload(std::string LevelNo);

    // The scene Next opens after the last level of a map.
    static constexpr const char* after_last_level_scene = Scenes::LevelSelection.name;

protected:
    // The catalogue of the map being played; null (logged) when it is not set.
    const LevelManager* catalogue() const;
    // Starts the kill-record upload for the level being played, the first time only.
    void upload_kill_record();

private:
    bool m_uploaded = false;
};

namespace SniperMode {

// The vehicle template's level-clear menu: pays the reward, then stops game time and
// uploads the kill record.
class LevelClearMenu final : public Gameover {
public:
    void on_first_frame() override;
};

// The countdown's mission-failed menu: stops game time and uploads the kill record.
class LevelFailMenu final : public Gameover {
public:
    void on_first_frame() override;
};

} // namespace SniperMode
