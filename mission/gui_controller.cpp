/*
 * Runs a mission countdown in whole game seconds and switches a warning sound for its final
 * stretch. Creating the component resets the shared flags and leaves the clock waiting. Each frame
 * then moves the start mark along until `overmethod` fixes it, after which the remaining time is
 * worked out afresh from that mark.
 */
#include "mission/gui_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/prefs/pref_store.h"
#include "state/coins.h"
#include "state/content_names.h"
#include "state/pref_keys.h"

#include <cmath>

engine::Ref<GUI_Controller> GUI_Controller::This;
std::string GUI_Controller::hint = "Testing ";
std::string GUI_Controller::SceneToLoad = Scenes::DesertHunting.name;
bool GUI_Controller::gameover = true;
bool GUI_Controller::pause = false;
bool GUI_Controller::timerstop = false;
int32_t GUI_Controller::time_Limit = 120;

ENGINE_REGISTER(GUI_Controller, "GUI_Controller")
{
    r.field("start", &GUI_Controller::start);
    r.field("a", &GUI_Controller::a);
    r.field("timeCount", &GUI_Controller::timeCount);
    r.field("timeraudio", &GUI_Controller::timeraudio);
    r.field("level", &GUI_Controller::level);
    r.field("savedlevel", &GUI_Controller::savedlevel);
    r.field("KilledAnimals", &GUI_Controller::KilledAnimals);
    r.method("overmethod", &GUI_Controller::overmethod);
    r.method("MissionFailed", &GUI_Controller::MissionFailed);
    r.method("earnings", &GUI_Controller::earnings);
    r.method("CheckLevel", &GUI_Controller::CheckLevel);
    r.static_field("This", GUI_Controller::This);
    r.static_field("hint", GUI_Controller::hint);
    r.static_field("SceneToLoad", GUI_Controller::SceneToLoad);
    r.static_field("gameover", GUI_Controller::gameover);
    r.static_field("pause", GUI_Controller::pause);
    r.static_field("timerstop", GUI_Controller::timerstop);
    r.static_field("time_Limit", GUI_Controller::time_Limit);
}

namespace {

// Whole seconds of game time since the engine started, truncated toward zero.
int32_t whole_second() { return static_cast<int32_t>(std::trunc(engine::Time::now())); }

} // namespace

// The flags are static and outlive a scene, so each new controller resets them. The time scale is
// restored too, because an end menu leaves it at 0.
void GUI_Controller::on_create()
{
    This = this;
    KilledAnimals.clear();
    timerstop = false;
    start = true;
    gameover = true;
    engine::Time::set_scale(1.0f);
    pause = false;
}

void GUI_Controller::on_frame()
{
    if (start) {
        a = whole_second();
        return;
    }
    // With a limit of 120 and play begun at second 7, second 30 gives 120 - 23 = 97. While
    // stopped, `timeCount` keeps its last value.
    if (!gameover && !timerstop)
        timeCount = time_Limit - (whole_second() - a);

    if (engine::Prefs::get_int(PrefKeys::FX) != 1)
        return;
    engine::GameObject* warning = timeraudio.get();
    if (!warning)
        return; // no warning sound in this scene
    // The sound is on for counts 4 down to 0 and off again at -1. Testing `gameover` silences it
    // when a failure freezes the count inside that range.
    bool last_seconds = !pause && !gameover && timeCount >= 0 && timeCount <= 4;
    warning->set_active(last_seconds);
}

void GUI_Controller::overmethod()
{
    start = false;
    gameover = false;
}

void GUI_Controller::MissionFailed() { gameover = true; }

void GUI_Controller::earnings(int money)
{
    if (Coins::earning < money)
        engine::Prefs::set_int(PrefKeys::Score, money);
}

void GUI_Controller::CheckLevel()
{
    // With `savedlevel` at 1, level 2 is stored and level 1 is not.
    if (level > savedlevel)
        engine::Prefs::set_int(PrefKeys::LastLevel, level);
}
