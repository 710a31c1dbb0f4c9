/*
 * Stores the chosen level set, sends the click through the menu manager, opens that set's list and
 * then destroys the panel; Back swaps in the main menu and leaves the stored set unchanged.
 */
#include "menus/game_mode.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "menus/main_menus.h"
#include "state/content_names.h"
#include "state/pref_keys.h"

using internal_menus::GameModeBase;

ENGINE_REGISTER_TWINS(GameMode, "GameMode", SniperMode::GameMode, "SniperMode.GameMode")
{
    r.method("Mode1", &Self::Mode1);
    r.method("Mode2", &Self::Mode2);
    r.method("Back", &Self::Back);
}

template <class Menus>
void GameModeBase<Menus>::open(int mode, const char* level_list)
{
    engine::Prefs::set_int(PrefKeys::Mode, mode);
    click_through<Menus>(*this);
    Menus::InstantitatePrefab(level_list);
    // The panel goes last because the click above still takes it as an argument.
    engine::destroy(game_object());
}

template <class Menus>
void GameModeBase<Menus>::Mode1()
{
    open(1, MenuTemplates::LevelSelection);
}

template <class Menus>
void GameModeBase<Menus>::Mode2()
{
    open(2, MenuTemplates::LevelSelection1);
}

template <class Menus>
void GameModeBase<Menus>::Back()
{
    Menus::InstantitatePrefab(MenuTemplates::MainMenu);
    engine::destroy(game_object());
}

// The member bodies live in this source file, so a further menu manager needs its own line here or
// its panel fails to link.
template class internal_menus::GameModeBase<UIManager>;
template class internal_menus::GameModeBase<SniperMode::UIManager>;
