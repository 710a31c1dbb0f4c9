/*
 * Reads the stored mode once, on the first frame, and activates the matching object; a later
 * change of the preference has no effect here. Only the chosen reference is checked, so an empty
 * one for the other set goes unreported.
 */
#include "player/scenery/sceneenabler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/prefs/pref_store.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

ENGINE_REGISTER_TWINS(sceneenabler, "sceneenabler", SniperMode::sceneenabler, "SniperMode.sceneenabler")
{
    r.field("scene", &Self::scene);
    r.field("scene1", &Self::scene1);
    r.field("rand", &Self::rand);
}

void internal_scenery::SceneVariantPicker::on_first_frame()
{
    const bool first_set = engine::Prefs::get_int(PrefKeys::Mode) == 1;
    engine::GameObject* shown = first_set ? scene.get() : scene1.get();
    if (!shown) {
        GameLog::error(*this, std::string("no scenery set (") + (first_set ? "scene" : "scene1") + ") to switch on");
        return;
    }
    shown->set_active(true);
}
