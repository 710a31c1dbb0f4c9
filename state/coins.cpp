/*
 * Mirrors a stored balance into a static that other code can read without touching the store. The
 * copy runs one way, so a value written straight to `earning` is lost at the next frame.
 */
#include "state/coins.h"

#include "engine/core/reflection.h"
#include "engine/prefs/pref_store.h"
#include "state/pref_keys.h"

int32_t Coins::earning = 0;
ENGINE_REGISTER(Coins, "Coins")
{
    r.static_field("earning", Coins::earning);
}

void Coins::on_first_frame()
{
    if (engine::Prefs::get_int(PrefKeys::Earnings) == 0)
        engine::Prefs::set_int(PrefKeys::Earnings, 600);
    else
        earning = engine::Prefs::get_int(PrefKeys::Earnings);
}

void Coins::on_frame() { earning = engine::Prefs::get_int(PrefKeys::Earnings); }
