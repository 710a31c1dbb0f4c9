/*
 * At creation the scene's mode and instance are published, the environment is switched on and each
 * gun in the rack is marked owned or not from the stored preferences. The child's position in the
 * rack is the key that links a gun to its stored entry, so reordering the children changes which
 * gun an entry unlocks. The two bonus methods are registered by name and work later on the same
 * player and rack.
 */
#include "player/enviro_active.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/prefs/pref_store.h"
#include "state/constants.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

#include <algorithm>
#include <cstdint>
#include <limits>

engine::Ref<EnviroActive> EnviroActive::This;

ENGINE_REGISTER(EnviroActive, "EnviroActive")
{
    r.field("enviro", &EnviroActive::enviro);
    r.field("ContractKilling", &EnviroActive::ContractKilling);
    r.field("FreeHunting", &EnviroActive::FreeHunting);
    r.field("Zombie", &EnviroActive::Zombie);
    r.field("Animal", &EnviroActive::Animal);
    r.field("wapon", &EnviroActive::wapon);
    r.field("fpsplayer", &EnviroActive::fpsplayer);
    r.field("CurrentMode", &EnviroActive::CurrentMode);
    r.method("Addhealth", &EnviroActive::Addhealth);
    r.method("AddAmmo", &EnviroActive::AddAmmo);
    r.static_field("This", EnviroActive::This);
}

// The stored number has to equal the index itself: gun 2 is owned when its entry holds 2, not when
// it holds 1.
bool EnviroActive::owns_gun(int index) { return engine::Prefs::get_int(PrefKeys::Ar(index)) == index; }

// The caller must have checked that `wapon` is set and that `index` is below its child count;
// neither is tested here.
engine::Gun* EnviroActive::rack_gun(size_t index) const
{
    engine::GameObject& child = wapon->transform().child(index)->game_object();
    auto* gun = child.get_component<engine::Gun>();
    if (!gun)
        GameLog::error(*this, "weapon rack child " + std::to_string(index) + " (" + child.path() +
                           ") has no Gun");
    return gun;
}

void EnviroActive::on_create()
{
    Constants::CurrentSelectedMode = CurrentMode;

    if (engine::GameObject* environment = enviro.get())
        environment->set_active(true);
    else
        GameLog::error(*this, "no environment (enviro) to switch on");

    // Set before the early return below, so the instance can be found even when the scene has no
    // rack.
    This = this;

    if (!wapon) {
        GameLog::error(*this, "no weapon rack (wapon) to arm");
        return;
    }
    // Ownership is written to all guns before the rack selects one, because the selection depends
    // on which guns are owned.
    const size_t count = wapon->transform().child_count();
    for (size_t k = 0; k < count; ++k)
        if (engine::Gun* gun = rack_gun(k))
            gun->owned = owns_gun(static_cast<int>(k));
    // The weapon chosen in the shop; an unowned or missing one leaves the rack's own
    // choice (the first owned gun).
    if (auto* rack = wapon->get_component<engine::WeaponRack>())
        rack->select(Constants::currentcar);
}

void EnviroActive::Addhealth(int waveNo)
{
    engine::FirstPersonPlayer* player = fpsplayer.get();
    if (!player) {
        GameLog::error(*this, "Addhealth has no player (fpsplayer) to heal");
        return;
    }
    player->add_hit_points(static_cast<float>(waveNo));
}

void EnviroActive::AddAmmo(int WaveNo)
{
    if (!wapon) {
        GameLog::error(*this, "AddAmmo has no weapon rack (wapon)");
        return;
    }
    const size_t count = wapon->transform().child_count();
    for (size_t k = 0; k < count; ++k) {
        // Skipped before rack_gun, so an unowned child without a Gun is not reported again here.
        if (!owns_gun(static_cast<int>(k)))
            continue;
        if (engine::Gun* gun = rack_gun(k)) {
            // Summed in 64 bits because overflow of an int is undefined: 2147483647 + 10 is
            // clamped back to 2147483647.
            const int64_t total = static_cast<int64_t>(gun->spare_ammo) + WaveNo;
            gun->spare_ammo = static_cast<int>(std::clamp<int64_t>(total, std::numeric_limits<int>::min(),
                                                                   std::numeric_limits<int>::max()));
        }
    }
}
