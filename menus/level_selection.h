#pragma once
// The level list: one button per level of the catalogue of the map in use, which
// levels are open, the highlighted level, and the switch between the desert and
// the industry map. It reads progress, never writes it. Details: docs/game.md
// ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"

#include <cstdint>
#include <string>
#include <vector>

class LevelManager;

namespace engine {
class Button;
class GameObject;
} // namespace engine

// One look of a level button: sprite names for a locked, an open and the
// highlighted level.
struct LevelMode {
    std::string Locked;
    std::string UnLocked;
    std::string Selected;
};

class LevelSelection final : public engine::Behaviour {
public:
    engine::Ref<LevelManager> LevelData;            // the desert map's level catalogue
    engine::Ref<LevelManager> IndustryLevelData;    // the industry map's level catalogue
    engine::TemplateRef LevelPrefab;                // one level button
    engine::Ref<engine::GameObject> LevelContentList; // scrolling content parenting the buttons
    std::vector<LevelMode> LevelModes;              // sprite sets, applied in order
    std::vector<engine::Ref<engine::Button>> buttons; // built on the first frame, in level order

    // Builds the list and marks the open levels.
    void on_first_frame() override;

    // true: the desert map (missions in `Scenes::DesertHunting`); false: the industry map
    // (`Scenes::FreeHunting`). Reloads the active scene, which rebuilds the list.
    void SetModes(bool b);
    // Highlights level `levelno` (from 1) and records it as the current level.
    // Loads no scene.
    void SelectLevel(int levelno);
    // Back to "MainMenu" with the loading overlay and the click.
    void Back();
    // Nothing to do: kept for the content that binds it.
    void Next() { }

private:
    // Open buttons are interactable and show the open sprites; locked ones show the
    // locked sprites. Leaves the content positioned for the highest open level.
    void show_progress();
    void build_list();
    // The catalogue of the map in use; null (logged) when it is not set.
    const LevelManager* catalogue() const;
};
