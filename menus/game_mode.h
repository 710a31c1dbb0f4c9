#pragma once
// The two-button level-set panel of the vehicle-runner levels: each button stores
// which set of levels is shown ("Mode" = 1 or 2, read by the vehicle levels) and
// opens that set's level list in place of the panel; Back returns to the main menu
// template.
//
// It exists twice, identical but for the menu manager it clicks and opens menus
// through: `GameMode` uses `UIManager`, `SniperMode::GameMode` uses
// `SniperMode::UIManager`.

#include "engine/core/component.h"
#include "state/ui_manager.h"

namespace internal_menus {

template <class Menus>
class GameModeBase : public engine::Behaviour {
public:
    // Level set 1: `MenuTemplates::LevelSelection`.
    void Mode1();
    // Level set 2: `MenuTemplates::LevelSelection1`.
    void Mode2();
    // `MenuTemplates::MainMenu`, without a click.
    void Back();

private:
    void open(int mode, const char* level_list);
};

} // namespace internal_menus

class GameMode final : public internal_menus::GameModeBase<UIManager> { };

namespace SniperMode {
class GameMode final : public internal_menus::GameModeBase<SniperMode::UIManager> { };
} // namespace SniperMode
